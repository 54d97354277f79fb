/*
 * Checks that the advice fills in LP_NUM_THREADS when it is absent and leaves a value already
 * there alone, restoring the environment afterwards.
 */
#include "platform/window/software_raster_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(SoftwareRasterThreads, OneMoreThanTheUsableCoresUnlessThePlayerChose) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied into a string because later changes to the environment can invalidate the pointer
    // getenv returned.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(eng::usableCores(), CPU_COUNT(&set));  // under taskset: the cores it allows, not the machine's

    unsetenv("LP_NUM_THREADS");
    eng::adviseSoftwareRasterThreads();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    // One more than the cores, capped at 16: 4 cores give 5, 32 give 16.
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), std::to_string(std::min(CPU_COUNT(&set) + 1, 16)));

    setenv("LP_NUM_THREADS", "1", 1);
    eng::adviseSoftwareRasterThreads();
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "1");

    if (saved)
        setenv("LP_NUM_THREADS", saved->c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

}  // namespace
