// tests/pf/render/spool/rm_forms_test.cpp - look-ups in the forms database

#include "render_test_base.h"

#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

namespace rm_forms_test {

// Checks enumeration of the printer's forms and the look-ups by name and by one-based index, with
// distinct result codes for bad arguments, a missing form and a null printer. The fixture takes
// the size of the host's form database after the base set-up, and the tests use that count as the
// index of the last form and count + 1 as the first one out of range.
class RmFormsTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    m_count = static_cast<DWORD>(host::forms().size());
    // Index 9 must be A4 and the last index the driver's "TQ Postcard", so there have to be more
    // than nine forms.
    ASSERT_GT(m_count, 9u);
  }
  DWORD m_count = 0;
};

TEST_F(RmFormsTest, EnumeratesTheWholeDatabase) {
  FORM_INFO_1W* forms = nullptr;
  DWORD needed = 0, count = 0;
  ASSERT_EQ(RmEnumForms(m_printer, &forms, &needed, &count), kRmFormOk);
  EXPECT_EQ(count, m_count);
  // The buffer also holds the texts that the structures point to, so it needs more than the array
  // itself.
  EXPECT_GT(needed, count * sizeof(FORM_INFO_1W));
  EXPECT_EQ(std::u16string(forms[count - 1].pName), u"TQ Postcard");
  RmFree(forms);
  EXPECT_EQ(RmEnumForms(m_printer, nullptr, &needed, &count), kRmFormBadArgs);
  EXPECT_EQ(RmEnumForms(nullptr, &forms, &needed, &count), kRmFormNoForms);
}

TEST_F(RmFormsTest, FormByNameResults) {
  FORM_INFO_1W* form = nullptr;
  ASSERT_EQ(RmGetFormByName(m_printer, u"A4", &form), kRmFormOk);
  EXPECT_EQ(form->Size.cx, 210000);
  EXPECT_EQ(std::u16string(form->pName), u"A4");
  RmFree(form);
  EXPECT_EQ(RmGetFormByName(m_printer, u"No Such Form", &form), kRmFormNotFound);
  EXPECT_EQ(RmGetFormByName(m_printer, nullptr, &form), kRmFormBadArgs);
  EXPECT_EQ(RmGetFormByName(m_printer, u"A4", nullptr), kRmFormBadArgs);
}

TEST_F(RmFormsTest, FormByIndexKeepsItsOwnName) {
  RmFormRecord* record = nullptr;
  ASSERT_EQ(RmGetFormByIndex(m_printer, 9, &record), kRmFormOk);  // DMPAPER_A4
  EXPECT_EQ(std::u16string(record->name), u"A4");
  // pName points into the record itself, so one RmFree releases both, and a plain copy of the
  // record would still point at the old name.
  EXPECT_EQ(record->form.pName, record->name);
  RmFree(record);
  EXPECT_EQ(RmGetFormByIndex(m_printer, 0, &record), kRmFormBadArgs);
  EXPECT_EQ(RmGetFormByIndex(m_printer, m_count + 1, &record), kRmFormNotFound);
  EXPECT_EQ(RmGetFormByIndex(m_printer, 1, nullptr), kRmFormBadArgs);
  EXPECT_EQ(RmGetFormByIndex(nullptr, 1, &record), kRmFormNoForms);

  LPWSTR name = nullptr;
  ASSERT_EQ(RmGetFormName(m_printer, m_count, &name), kRmFormOk);
  EXPECT_EQ(std::u16string(name), u"TQ Postcard");
  RmFree(name);
  EXPECT_EQ(RmGetFormName(m_printer, m_count + 1, &name), kRmFormNotFound);
}

TEST_F(RmFormsTest, BuiltinFormsByFlag) {
  EXPECT_TRUE(RmIsBuiltinForm(m_printer, 1));
  EXPECT_FALSE(RmIsBuiltinForm(m_printer, m_count));  // the driver's own form
  EXPECT_FALSE(RmIsBuiltinForm(m_printer, 0));
  EXPECT_FALSE(RmIsBuiltinForm(m_printer, m_count + 1));
  EXPECT_FALSE(RmIsBuiltinForm(nullptr, 1));
}

TEST_F(RmFormsTest, FormSizesInTenthsOfAMillimetre) {
  RmFormSize size{};
  ASSERT_EQ(RmGetFormSize(m_printer, u"A4", 0, &size), kRmFormOk);
  EXPECT_EQ(size.width, 2100);
  EXPECT_EQ(size.height, 2970);
  EXPECT_EQ(std::u16string(size.name), u"A4");
  ASSERT_EQ(RmGetFormSize(m_printer, nullptr, 9, &size), kRmFormOk);
  EXPECT_EQ(size.height, 2970);
  EXPECT_EQ(RmGetFormSize(m_printer, nullptr, 0, &size), kRmFormBadArgs);

  // Rounding at the half, and a name that fills the record.
  const std::u16string longName = u"Round 12345678901234567890123456789";
  // Thousandths of a millimetre become tenths as if by (v + 50) / 100: 100049 gives 1000, 100050
  // gives 1001, 49 gives 0 and 50 gives 1.
  FORM_INFO_1W f{
      FORM_USER, const_cast<LPWSTR>(longName.c_str()), {100049, 100050}, {49, 50, 100049, 100050}};
  // From here the database holds one form more than m_count says.
  ASSERT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&f)));
  ASSERT_EQ(RmGetFormSize(m_printer, longName.c_str(), 0, &size), kRmFormOk);
  EXPECT_EQ(size.width, 1000);
  EXPECT_EQ(size.height, 1001);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 1);
  EXPECT_EQ(size.right, 1000);
  EXPECT_EQ(size.bottom, 1001);
  // The name has 35 characters; 31 and the terminator are kept.
  EXPECT_EQ(std::u16string(size.name), longName.substr(0, 31));
}

}  // namespace rm_forms_test
