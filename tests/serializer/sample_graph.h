// A generic graph holding every kind of value the model has.
#pragma once

#include "platform/serializer/nrbf.h"

namespace nrbf_test {

/// A record with every primitive type, strings (repeated, empty, null), boxed values, records
/// of another library and of the core library, lists (with nulls, empty, null) and arrays of
/// every element kind with null runs of every length class.
eng::nrbf::Object everyKindOfValue();

}  // namespace nrbf_test
