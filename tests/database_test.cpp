#include <gtest/gtest.h>

#include "database/records.h"

TEST(Records, ImageIs4704Bytes) { EXPECT_EQ(sizeof(mt6::Database), 4704u); }
