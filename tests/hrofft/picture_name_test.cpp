// HROFFT picture names: stamp fields and prefix counted from the end of the path.
#include "core/hrofft/picture_name.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace skyquilt::hrofft {
namespace {

struct NameCase {
    const char* path;
    PictureStamp stamp;
    const char* prefix;
};

TEST(PictureName, stamp_and_prefix_are_read_from_the_end_of_the_path) {
    const NameCase cases[] = {
        {"/pics/XY2105041230.PNG", {2021, 5, 4, 12, 30}, "/pics/XY"},
        {"/pics/XY202105041230.PNG", {2021, 5, 4, 12, 30}, "/pics/XY20"},
        {"XY2112312350.png", {2021, 12, 31, 23, 50}, "XY"},
        {"/a/b.c/ZZ0001010000.PNG", {2000, 1, 1, 0, 0}, "/a/b.c/ZZ"},
        // Not a number reads as zero, in the stamp and ahead of it.
        {"/p/XY21AB04x230.PNG", {2021, 0, 4, 0, 30}, "/p/XY"},
        // Two digits ahead of the stamp lengthen the prefix only when they are not zero.
        {"/p/XY012105041230.PNG", {2021, 5, 4, 12, 30}, "/p/XY01"},
        {"/p/XY002105041230.PNG", {2021, 5, 4, 12, 30}, "/p/XY"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(stamp_of(c.path), c.stamp);
        EXPECT_EQ(name_prefix(c.path), c.prefix);
    }
}

TEST(PictureName, expected_name_keeps_the_prefix_and_pads_every_field) {
    EXPECT_EQ(expected_name("/pics/XY", {2021, 5, 4, 2, 0}), "/pics/XY2105040200.PNG");
    EXPECT_EQ(expected_name("/pics/XY20", {2021, 12, 31, 23, 50}), "/pics/XY202112312350.PNG");
}

TEST(PictureName, month_and_stem_come_from_the_current_picture) {
    const PictureMonth m = month_of("/pics/XY2105041230.PNG");
    EXPECT_EQ(m.month, 5);
    EXPECT_EQ(m.year, 2021);
    EXPECT_EQ(m.folder, "/pics/");
    EXPECT_EQ(m.stem_name, "XY2105");
    const PictureMonth here = month_of("XY202112312350.png");
    EXPECT_EQ(here.folder, "");
    EXPECT_EQ(here.stem_name, "XY202112");
}

TEST(PictureName, names_without_a_month_are_refused) {
    for (const char* path : {"short.PNG", "/pics/XY2113041230.PNG", "/pics/notapicture.png"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(month_of(path), std::invalid_argument);
    }
}

}  // namespace
}  // namespace skyquilt::hrofft
