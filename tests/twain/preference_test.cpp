// tests/twain/preference_test.cpp - the scanner password in "ScanConfig.cfg": storing,
// reading back, damaged values, the push-scan session and the display name

#include "support/twain_session.h"

#include "host/text.h"
#include "qvtwain/preference.h"
#include "qvwia/blowfish.h"
#include "qvwia/scanner_password.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using twaintest::TwainTest;

constexpr char16_t kSettingsFolder[] =
    u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner";
// Lies in kSettingsFolder, so the two must be changed together. PreferenceSessionTest also expects
// the session to choose exactly this path by itself.
constexpr char16_t kSettingsFile[] =
    u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner\\ScanConfig.cfg";

// Fixture that gives CPreference a settings file on the host and looks at the stored value through
// the profile functions, apart from the class under test. Typically one object encrypts and saves,
// and a second one with another current password reads, so that a match can only come from the
// file.
class PreferenceTest : public TwainTest {
 protected:
  void SetUp() override {
    TwainTest::SetUp();
    // Writing a small file creates the folder. WritePrivateProfileStringW creates a missing file
    // but not a missing folder.
    ASSERT_TRUE(twaintest::writeHostFile(std::u16string(kSettingsFolder) + u"\\keep", ""));
  }
  static std::u16string storedValue() {
    // Holds more than the 260 digits that CPreference reads, so a longer stored value is seen
    // whole here. The default text tells a missing entry from an empty one.
    WCHAR value[600] = {};
    GetPrivateProfileStringW(u"Scanner Configuration", u"Password", u"<missing>", value, 600,
                             kSettingsFile);
    return value;
  }
  static void storeValue(const std::u16string& value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Scanner Configuration", u"Password", value.c_str(),
                                           kSettingsFile));
  }
  /// A preference on the settings file whose password is \p current (not stored).
  static CPreference withPassword(const std::u16string& current) {
    CPreference p;
    // Naming the file already reads the password in it, so EncryptPassword has to come afterwards
    // or its password would be replaced.
    p.SetSettingsFile(kSettingsFile);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(p.EncryptPassword(current));
    return p;
  }
};

// The stored text deciphered under the configured key, read independently of CPreference.
std::string decipherStored(const std::u16string& hex) {
  std::vector<uint8_t> bytes;
  // Takes two digits for each byte; a single digit left at the end is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(
        std::stoul(std::string(hex.begin() + i, hex.begin() + i + 2), nullptr, 16)));
  BlowfishContext c;
  c.SetByteOrderSwitch(1);
  c.SetKey(ScannerPasswordKey().data(), ScannerPasswordKey().size());
  // Deciphers in place. Blowfish works on blocks of 8 bytes, so the stored text has to be a
  // multiple of 16 digits.
  c.DecryptBuffer(bytes.data(), bytes.data(), bytes.size());
  // The zero bytes that fill the last block are kept, so the caller can check the padding too.
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(PreferenceTest, StoresTheCipherTextAsLowerCaseHexAndReadsItBack) {
  CPreference p;
  p.SetSettingsFile(kSettingsFile);
  ASSERT_TRUE(p.EncryptPassword(u"Scan-Pass"));
  p.SavePassword(0);
  std::u16string stored = storedValue();
  ASSERT_EQ(stored.size(), 32u);  // 9 characters: two blocks
  EXPECT_EQ(stored, p.EncryptedPassword());
  EXPECT_EQ(stored.find_first_not_of(u"0123456789abcdef"), std::u16string::npos);
  // The length is given because the string would otherwise end at the first zero byte. The 9
  // characters are followed by 7 zeros, 16 bytes in all.
  EXPECT_EQ(decipherStored(stored), std::string("Scan-Pass\0\0\0\0\0\0\0", 16));

  CPreference next;
  next.SetSettingsFile(kSettingsFile);  // reads the file
  EXPECT_EQ(next.Password(), u"Scan-Pass");
}

struct RoundTripCase {
  const char* name;
  const char16_t* password;
  size_t digits;
};
// The bytes are rounded up to blocks of 8 and written as two digits each: 3 characters give 16
// digits, 9 give 32. Exactly 8 characters fill one block and get no extra one. The accented letter
// is a single byte in the ANSI code page.
constexpr RoundTripCase kRoundTrips[] = {
    {"Three", u"abc", 16},
    {"Eight", u"12345678", 16},
    {"Nine", u"123456789", 32},
    {"Latin1", u"P\u00e4sswort", 16},
};

class PreferenceRoundTripTest : public PreferenceTest,
                                public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(PreferenceRoundTripTest, ReadsBackWhatItStored) {
  CPreference p = withPassword(GetParam().password);
  p.SavePassword(0);
  EXPECT_EQ(storedValue().size(), GetParam().digits);
  // Starts with a different password, so the comparison below fails if ReadPassword changes
  // nothing.
  CPreference next = withPassword(u"other");
  next.ReadPassword();
  EXPECT_EQ(next.Password(), GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(Passwords, PreferenceRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceTest, ReadsUpperCaseDigitsToo) {
  CPreference p = withPassword(u"abc");
  // Only the letters a to f are changed; the cipher text stays the same and must decipher to the
  // same password.
  std::u16string upper = p.EncryptedPassword();
  for (auto& ch : upper)
    if (ch >= u'a' && ch <= u'f') ch = static_cast<char16_t>(ch - 32);
  storeValue(upper);
  CPreference next = withPassword(u"other");
  next.ReadPassword();
  EXPECT_EQ(next.Password(), u"abc");
}

struct DamagedCase {
  const char* name;
  const char16_t* value;
};
// What a stored 16-digit value looks like when damaged.
constexpr DamagedCase kDamaged[] = {
    {"Empty", u""},
    {"TenDigits", u"0123456789"},
    {"FifteenDigits", u"0123456789abcde"},
    {"SeventeenDigits", u"0123456789abcdef0"},
    {"OddCount", u"0"},
    {"NotHex", u"0123456789abcdeg"},
    {"Prefixed", u"0x23456789abcdef"},
    {"SignInside", u"-123456789abcdef"},
    {"Blanks", u"01234567 9abcdef"},
};

class PreferenceDamagedTest : public PreferenceTest,
                              public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferenceDamagedTest, KeepsTheCurrentPassword) {
  // Several of the values have exactly 16 characters, such as the one with a blank or the one
  // starting with 0x, so the length alone does not rule them out: each character must be a
  // hexadecimal digit.
  storeValue(GetParam().value);
  CPreference p = withPassword(u"current");
  p.ReadPassword();
  EXPECT_EQ(p.Password(), u"current");
}

INSTANTIATE_TEST_SUITE_P(Values, PreferenceDamagedTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceTest, AValueCutAt260DigitsIsIgnored) {
  // 136 bytes of cipher text are whole blocks, but only 260 digits (130 bytes) are read.
  CPreference p = withPassword(std::u16string(136, u'x'));
  // The 136 characters give 136 bytes or 272 digits. Cut at 260 digits, 130 bytes remain, which is
  // 16 blocks and 2 bytes, so the value is dropped as a whole and not read in part.
  storeValue(p.EncryptedPassword());
  ASSERT_EQ(storedValue().size(), 272u);
  CPreference next = withPassword(u"current");
  next.ReadPassword();
  EXPECT_EQ(next.Password(), u"current");
  // 128 bytes (256 digits) fit.
  CPreference fits = withPassword(std::u16string(128, u'y'));
  fits.SavePassword(0);
  next.ReadPassword();
  EXPECT_EQ(next.Password(), std::u16string(128, u'y'));
}

TEST_F(PreferenceTest, AnEmptyFieldStoresAnEmptyValueThatKeepsTheCurrentPassword) {
  CPreference p = withPassword(u"secret");
  // A real password is stored first, so that the empty value below is seen to overwrite it.
  p.SavePassword(0);
  ASSERT_TRUE(p.EncryptPassword(u""));
  EXPECT_EQ(p.Password(), u"");
  EXPECT_EQ(p.EncryptedPassword(), u"");
  p.SavePassword(0);
  // Empty and not the default text: the entry exists but has no value.
  EXPECT_EQ(storedValue(), u"");
  CPreference next = withPassword(u"running");
  next.ReadPassword();
  EXPECT_EQ(next.Password(), u"running");
}

TEST_F(PreferenceTest, PushScanSessionKeepsTheNewPasswordForTheProcessOnly) {
  CPreference p = withPassword(u"stored");
  p.SavePassword(0);
  std::u16string before = storedValue();
  p.connectPort = u"USB";
  // With the port set to USB an update would make this name " (USB)", so a name that stays empty
  // shows that the update was left out.
  p.connectDispName.clear();
  ASSERT_TRUE(p.EncryptPassword(u"for-now"));
  // An argument of 1 marks the push-scan session: the new password stays in this object and the
  // file is not written. The other tests pass 0, which stores it.
  p.SavePassword(1);
  EXPECT_EQ(p.Password(), u"for-now");
  EXPECT_EQ(storedValue(), before);
  EXPECT_EQ(p.connectDispName, u"");  // nothing else happens either
}

TEST_F(PreferenceTest, RefusesAPasswordThatDoesNotFitItsAnsiLength) {
  // In code page 932 these characters take two bytes each. Eight of them need 16 bytes, but the
  // length rounded from 8 characters is 8, so the password is refused; two need 4 bytes and fit.
  host::setAnsiCodePage(932);
  CPreference p = withPassword(u"old");
  std::u16string hex = p.EncryptedPassword();
  EXPECT_FALSE(p.EncryptPassword(std::u16string(8, u'\u65e5')));
  EXPECT_EQ(p.Password(), u"old");
  // A refusal leaves the password and its cipher text as they were, so the two still belong
  // together.
  EXPECT_EQ(p.EncryptedPassword(), hex);
  // A few double-byte characters within the rounded length are kept whole.
  ASSERT_TRUE(p.EncryptPassword(u"\u65e5\u672c"));
  p.SavePassword(0);
  CPreference next = withPassword(u"other");
  next.ReadPassword();
  EXPECT_EQ(next.Password(), u"\u65e5\u672c");
}

TEST_F(PreferenceTest, NoSettingsFileReadsNothing) {
  CPreference p;
  // Without a settings file the password stays empty and reading is not an error.
  p.ReadPassword();
  EXPECT_EQ(p.Password(), u"");
}

struct DisplayNameCase {
  const char* name;
  const char16_t* port;
  const char16_t* display;
};
// Only the exact text "USB" gives a display name; case and further characters count, so "usb" and
// "USB001" give an empty one.
constexpr DisplayNameCase kDisplayNames[] = {
    {"Usb", u"USB", u" (USB)"},        {"LowerCase", u"usb", u""}, {"Longer", u"USB001", u""},
    {"Network", u"192.168.0.20", u""}, {"Empty", u"", u""},
};

class DisplayNameTest : public PreferenceTest,
                        public ::testing::WithParamInterface<DisplayNameCase> {};

TEST_P(DisplayNameTest, NamesOnlyTheUsbPort) {
  CPreference p;
  p.SetSettingsFile(kSettingsFile);
  p.connectPort = GetParam().port;
  // The old text shows that a port other than USB clears the name instead of leaving it. It is set
  // again before SavePassword for the same reason.
  p.connectDispName = u"stale";
  p.UpdateDisplayName();
  EXPECT_EQ(p.connectDispName, GetParam().display);
  p.connectDispName = u"stale";
  p.SavePassword(0);  // saving updates it too
  EXPECT_EQ(p.connectDispName, GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(Ports, DisplayNameTest, ::testing::ValuesIn(kDisplayNames),
                         [](const auto& info) { return std::string(info.param.name); });

class PreferenceSessionTest : public twaintest::SessionTest {};

TEST_F(PreferenceSessionTest, TheSessionReadsThePasswordOfItsSettingsFile) {
  {
    // The file has to be complete before attach(), because the session reads the password while it
    // is being set up.
    CPreference p;
    p.SetSettingsFile(kSettingsFile);
    ASSERT_TRUE(twaintest::writeHostFile(std::u16string(kSettingsFolder) + u"\\keep", ""));
    ASSERT_TRUE(p.EncryptPassword(u"tq-7140"));
    p.SavePassword(0);
  }
  ASSERT_TRUE(attach());
  // The session finds the path itself; the test never hands it one.
  EXPECT_EQ(ds().preference.SettingsFile(), kSettingsFile);
  EXPECT_EQ(ds().preference.Password(), u"tq-7140");
}

TEST_F(PreferenceTest, RandomStoredValuesNeverBreakTheReading) {
  // A fixed seed makes each run use the same 400 values, so a failing index can be reproduced.
  std::mt19937 rng(0x77);
  // Hexadecimal digits far outnumber the other characters, so that some values, mainly short ones,
  // are valid throughout.
  const std::u16string alphabet = u"0123456789abcdefABCDEF0123456789abcdef xg-\u00e9\u65e5";
  for (int i = 0; i < 400; ++i) {
    std::u16string value;
    // About a quarter of the lengths are multiples of 8, from 0 to 264, to reach whole blocks and
    // the limit of 260 more often; the rest run from 0 to 299.
    size_t length = rng() % 4 == 0 ? (rng() % 34) * 8 : rng() % 300;
    for (size_t k = 0; k < length; ++k) value += alphabet[rng() % alphabet.size()];
    storeValue(value);
    CPreference p = withPassword(u"current");
    p.ReadPassword();
    // Keeping the current password is a correct result for a damaged value, so the conditions
    // apply only when it was replaced.
    if (p.Password() != u"current") {
      // Only a value of whole hexadecimal blocks changes the password, to at most N bytes.
      std::u16string read = storedValue();
      // The value is read back and not taken from the generated text, because the profile
      // functions strip blanks around it. Whole blocks are 16 digits each, so the longest value
      // that can be accepted has 256.
      ASSERT_EQ(read.size() % 16, 0u) << i;
      ASSERT_LE(read.size(), 260u) << i;
      ASSERT_EQ(read.find_first_not_of(u"0123456789abcdefABCDEF"), std::u16string::npos) << i;
      // Two digits make one byte, and a byte gives at most one character.
      ASSERT_LE(p.Password().size(), read.size() / 2) << i;
    }
  }
}

}  // namespace
