#include <gtest/gtest.h>
#include "calc.h"
TEST(Placeholder, Builds) { SUCCEED(); }
