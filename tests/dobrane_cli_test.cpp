#include <gtest/gtest.h>
#include "run.h"
TEST(DobranePlaceholder, Runs) { EXPECT_EQ(run(DOBRANE, {}).status, 0); }
