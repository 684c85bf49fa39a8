#include <gtest/gtest.h>
#include "run.h"
TEST(TarnelCli, Runs) { EXPECT_EQ(run(TARNEL, {"-N", "3"}).status, 0); }
