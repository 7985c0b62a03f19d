// The receiver's name: 14 characters of Latin-1, whatever the UTF-8 typed.
#include <connection/device_name.h>

#include <gtest/gtest.h>

namespace {

using connection::DisplayDeviceName;
using connection::ReceiverDeviceName;

TEST(DeviceName, CutByCharactersNotBytes) {
  // 15 characters, 18 bytes in UTF-8: the first 14 characters survive.
  EXPECT_EQ(ReceiverDeviceName("Grüße aus Kölns"), "Gr\xfc\xdf" "e aus K\xf6ln");
  EXPECT_EQ(ReceiverDeviceName("Fourteen chars"), "Fourteen chars");
  EXPECT_EQ(ReceiverDeviceName("Fifteen chars.."), "Fifteen chars.");
  EXPECT_EQ(ReceiverDeviceName(""), "");
}

TEST(DeviceName, WhatLatin1CannotHoldBecomesOneQuestionMark) {
  EXPECT_EQ(ReceiverDeviceName("\xe2\x82\xac 5"), "? 5");            // euro sign, 3 bytes
  EXPECT_EQ(ReceiverDeviceName("\xf0\x9f\x9b\xb0 Sat"), "? Sat");   // 4-byte character
  EXPECT_EQ(ReceiverDeviceName("\xff" "A\xc3"), "?A?");               // not UTF-8; cut short
  EXPECT_EQ(ReceiverDeviceName("\xc0\xa1!"), "?!");                  // overlong: not "!!"
  EXPECT_EQ(ReceiverDeviceName("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
                               "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
                               "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"),
            std::string(14, '?'));
}

TEST(DeviceName, NulEndsTheNameAndLatin1ReadsBackAsUtf8) {
  EXPECT_EQ(ReceiverDeviceName(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(DisplayDeviceName("K\xf6ln"), "K\xc3\xb6ln");
  EXPECT_EQ(DisplayDeviceName(std::string("Trail\0junk", 10)), "Trail");
  // Round trip for every Latin-1 character.
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(char(c));
  for (size_t at = 0; at < all.size(); at += 14) {
    const std::string chunk = all.substr(at, 14);
    EXPECT_EQ(ReceiverDeviceName(DisplayDeviceName(chunk)), chunk);
  }
}

// A control character in a name breaks every line-based file it goes into:
// a new name may hold none, and a name received is written without them.
TEST(DeviceName, ControlCharactersAreRefusedOrReplaced) {
  using connection::HasControlCharacter;
  using connection::WithoutControlCharacters;
  EXPECT_TRUE(HasControlCharacter("AB\nCD"));
  EXPECT_TRUE(HasControlCharacter("\tx"));
  EXPECT_TRUE(HasControlCharacter("x\x7f"));
  EXPECT_TRUE(HasControlCharacter("x\xc2\x85"));  // NEL, a C1 control, in UTF-8
  EXPECT_FALSE(HasControlCharacter("Grüße K\xc3\xb6ln"));
  EXPECT_FALSE(HasControlCharacter("\xff bad UTF-8"));  // "?" in the receiver, no control
  EXPECT_EQ(WithoutControlCharacters("AB\nCD\r\x85\xf6"), "AB?CD??\xf6");
  EXPECT_EQ(WithoutControlCharacters(std::string("ok\0\n", 4)), "ok");
}

}  // namespace
