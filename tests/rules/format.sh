#!/bin/sh
# Every C++ file of the engine, the game, the tests and the benchmarks matches the committed
# .clang-format. Usage: format.sh SOURCE_DIR CLANG_FORMAT
# To mend a file: CLANG_FORMAT -i FILE (the version matters: the tree is formatted with 14).
set -eu
cd "$1"
find src tests bench cmake \( -name '*.cpp' -o -name '*.h' \) -print | sort |
  xargs "$2" --dry-run --Werror --ferror-limit=3
echo "format: $(find src tests bench cmake \( -name '*.cpp' -o -name '*.h' \) | wc -l) files match .clang-format"
