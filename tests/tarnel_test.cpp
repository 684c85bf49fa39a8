#include <gtest/gtest.h>
#include "calc.h"
TEST(Tarnel, Builds) { SUCCEED(); }
