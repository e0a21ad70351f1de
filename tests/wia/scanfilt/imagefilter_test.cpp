// tests/wia/scanfilt/imagefilter_test.cpp - the filter as the WIA service drives it: scanfilt
// loaded through DllGetClassObject, pages written by the driver and taken by the application,
// pass-through, the error flag, previews and the property reads

#include <gtest/gtest.h>

#include "host/module.h"
#include "host/wia.h"
#include "support/bmp_file.h"
#include "win/error.h"

namespace scanfilt_object_test {

using qvtest::Bmp;
using qvtest::patternPage;

inline constexpr char16_t kScanfiltPath[] = u"C:\\Windows\\System32\\scanfilt.dll";
inline constexpr CLSID kFilterClass = {
    0x4171EC10, 0xED95, 0x4EA6, {0xB9, 0xBA, 0xA1, 0xA7, 0x3A, 0x05, 0x7A, 0x5D}};

// Each test starts from a reset host with the filter library installed under kScanfiltPath and
// loaded by class id. The service plays the driver, and app() records what the application is
// asked for and given. SetUp only adds the flatbed item and leaves out initialize(), so a test
// that sends pages has to call it first.
class ImageFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // The library has to be installed before loadFilter(), which finds it by the same path. A
    // failed assertion in SetUp keeps the test body from running, so the bodies can rely on a
    // loaded filter.
    ASSERT_TRUE(host::installLibrary(QV_SCANFILT_LIBRARY, kScanfiltPath));
    service = std::make_unique<host::WiaService>();
    ASSERT_EQ(service->loadFilter(kScanfiltPath, kFilterClass), S_OK) << host::moduleLoadError();
    flatbed = service->addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  }
  void TearDown() override {
    EXPECT_EQ(service->unloadFilter(), S_OK);  // no reference of the filter left behind
    service.reset();
  }
  IWiaImageFilter* filter() { return service->filter(); }
  // Returns a borrowed pointer: the reference from QueryInterface is given back at once, so
  // callers must not release it or use it after the filter is gone.
  IWiaTransferCallback* callbackOf() {
    IWiaTransferCallback* cb = nullptr;
    filter()->QueryInterface(IID_IWiaTransferCallback, reinterpret_cast<void**>(&cb));
    cb->Release();  // the filter holds it
    return cb;
  }
  host::WiaApplication& app() { return service->application(); }

  std::unique_ptr<host::WiaService> service;
  std::u16string flatbed;
};

TEST_F(ImageFilterTest, PageIsProcessedIntoTheApplicationsStream) {
  // 7 pixels of 24 bits are 21 bytes, so each line carries 3 bytes of padding up to 24 and the
  // comparison of the lines covers padded data.
  const Bmp page = patternPage(7, 5, 24);
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  const host::WiaPageResult r = service->transferPage(flatbed, page.file(), 40);
  EXPECT_EQ(r.getNextStream, S_OK);
  ASSERT_FALSE(r.messageAnswers.empty());
  for (HRESULT hr : r.messageAnswers) EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(app().pages.size(), 1u);
  auto out = qvtest::parseBmp(app().pages[0]);
  ASSERT_TRUE(out);
  // A negative height marks a top-down bitmap: the first line stored is the top one.
  EXPECT_EQ(qvtest::bmpHeaders(app().pages[0])->height, -5);
  EXPECT_EQ(out->lines, page.lines);
  // The application sees 0 bytes until the page is processed, then the processed size.
  ASSERT_EQ(app().messages.size(), r.messageAnswers.size());
  // Leaves out the last message, which is checked on its own below. Writing i + 1 < size() instead
  // of i < size() - 1 keeps the unsigned arithmetic from wrapping if there are no messages.
  for (size_t i = 0; i + 1 < app().messages.size(); ++i) {
    EXPECT_EQ(app().messages[i].lMessage, WIA_TRANSFER_MSG_STATUS);
    EXPECT_EQ(app().messages[i].ulTransferredBytes, 0u);
  }
  EXPECT_EQ(app().messages.back().lMessage, WIA_TRANSFER_MSG_END_OF_STREAM);
  EXPECT_EQ(app().messages.back().ulTransferredBytes, app().pages[0].size());
  ASSERT_EQ(app().streamCalls.size(), 1u);
  EXPECT_EQ(app().streamCalls[0].itemName, u"Flatbed");
  EXPECT_EQ(app().streamCalls[0].fullItemName, flatbed);
}

TEST_F(ImageFilterTest, PageReadsTheItemsSettingsInOrder) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  // Drops whatever initialize() read, so the log holds only the reads made for the page.
  service->clearPropertyReads();
  service->transferPage(flatbed, patternPage(3, 3, 24).file());
  // The comparison covers order and number, so a read that is added, repeated or moved fails the
  // test. The first two ids are also the only ones read for a finished file, which means the
  // filter reads them before it decides whether to process the page.
  const std::vector<PROPID> expected = {4125, 4106,  6154,  6155,  6157,  6162, 6163,
                                        6151, 6152,  4104,  4103,  6147,  4121, 71702,
                                        4120, 71703, 71692, 71693, 71694, 71695};
  EXPECT_EQ(service->propertyReads(), expected);
}

TEST_F(ImageFilterTest, FinishedFilePassesThroughUnchanged) {
  // The file is a child of the flatbed. The filter is initialized with the flatbed, because
  // InitializeFilter refuses a finished file, and the file is then only named in the transfer.
  const std::u16string file = service->addItem(u"Scan.bmp", WIA_CATEGORY_FINISHED_FILE,
                                               host::sampleFlatbedProperties(), flatbed);
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  service->clearPropertyReads();
  // These bytes are no bitmap, so they could not come through as a processed page. Getting them
  // back unchanged shows that the filter did not try to read them.
  const std::vector<uint8_t> bytes = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
  const host::WiaPageResult r = service->transferPage(file, bytes, 4);
  EXPECT_EQ(r.getNextStream, S_OK);
  for (HRESULT hr : r.messageAnswers) EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(app().pages.size(), 1u);
  EXPECT_EQ(app().pages[0], bytes);
  EXPECT_EQ(service->propertyReads(), (std::vector<PROPID>{4125, 4106}));
  // No filter stream: the driver's own byte counts reach the application.
  EXPECT_EQ(app().messages.back().ulTransferredBytes, bytes.size());
}

TEST_F(ImageFilterTest, ApplicationsAnswersToGetNextStreamComeBack) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  // S_FALSE and WIA_STATUS_SKIP_ITEM are success codes, so a FAILED() test alone would miss them.
  // The filter has to hand each answer back as it is and give the driver no stream.
  for (HRESULT answer : {S_FALSE, WIA_STATUS_SKIP_ITEM, E_ACCESSDENIED}) {
    app().streamAnswers.push_back(answer);
    const host::WiaPageResult r = service->transferPage(flatbed, patternPage(3, 3, 24).file());
    EXPECT_EQ(r.getNextStream, answer);
    EXPECT_FALSE(r.gotStream);
  }
  EXPECT_TRUE(app().pages.empty());
  // A missing application stream leaves nowhere to put the page.
  app().noStream = true;
  // Here the application reports no error but supplies no stream, and the filter itself turns that
  // into E_INVALIDARG.
  EXPECT_EQ(service->transferPage(flatbed, patternPage(3, 3, 24).file()).getNextStream,
            E_INVALIDARG);
}

TEST_F(ImageFilterTest, FailureOnOnePageStopsProcessingUntilTheNextInitialize) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  std::vector<uint8_t> bad = patternPage(3, 3, 24).file();
  // Offset 6 follows the 2-byte type and the 4-byte file size of the header. Only this field is
  // damaged; the size and the pixels stay as they were.
  bad[6] = 1;  // a reserved word
  host::WiaPageResult r = service->transferPage(flatbed, bad);
  // The error arrives with the answer to the last message of the page.
  EXPECT_EQ(r.messageAnswers.back(), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));

  // The message list grows over all transfers of a test, so the count before the second page is
  // needed to tell how many messages that page added.
  const size_t told = app().messages.size();
  r = service->transferPage(flatbed, patternPage(3, 3, 24).file());
  EXPECT_EQ(r.getNextStream, S_OK);
  // The page itself is good, so S_FALSE comes from the flag left by the page before. It is not an
  // error code: the driver is told that nothing was done, not that something failed again.
  EXPECT_EQ(r.messageAnswers.back(), S_FALSE);
  EXPECT_EQ(app().messages.size(), told + r.messageAnswers.size());  // still passed on
  // Both pages got a stream from the application. The second stays empty because the filter asked
  // for it but wrote nothing into it.
  ASSERT_EQ(app().pages.size(), 2u);
  EXPECT_TRUE(app().pages[1].empty());

  // Initializing again with the same item clears the flag. The page list carries on, so the next
  // page is number 2.
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  r = service->transferPage(flatbed, patternPage(3, 3, 24).file());
  EXPECT_EQ(r.messageAnswers.back(), S_OK);
  EXPECT_FALSE(app().pages[2].empty());
}

TEST_F(ImageFilterTest, ApplicationsFailureOfAMessageSetsTheErrorFlag) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  // One answer for each message of the page below: the first is accepted, the second is the
  // application's refusal.
  app().messageAnswers = {S_OK, E_ABORT};
  // With 1 << 20 as the last argument the small page takes exactly two messages, so the second
  // answer falls on the last one.
  host::WiaPageResult r = service->transferPage(flatbed, patternPage(3, 3, 24).file(), 1 << 20);
  EXPECT_EQ(r.messageAnswers, (std::vector<HRESULT>{S_OK, E_ABORT}));
  // The application no longer objects and the page is good, yet the flag from the first page still
  // holds, as it does after a damaged page.
  r = service->transferPage(flatbed, patternPage(3, 3, 24).file(), 1 << 20);
  EXPECT_EQ(r.messageAnswers.back(), S_FALSE);
}

TEST_F(ImageFilterTest, MissingPrivatePropertyFailsTheStream) {
  // Removed before initialize(), which still succeeds: the property is first missed when the
  // stream for a page is requested.
  service->removeProperty(flatbed, 71703);
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  const host::WiaPageResult r = service->transferPage(flatbed, patternPage(3, 3, 24).file());
  EXPECT_EQ(r.getNextStream, E_INVALIDARG);
  EXPECT_FALSE(r.gotStream);
}

TEST_F(ImageFilterTest, PageOfAnUnknownItemIsRefused) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  // Only the flatbed was added, so this full name matches no item. Since initialize() succeeded,
  // the refusal comes from looking up the page's item.
  EXPECT_EQ(
      service->transferPage(u"0000\\Root\\Feeder", patternPage(3, 3, 24).file()).getNextStream,
      E_INVALIDARG);
}

TEST_F(ImageFilterTest, InitializeRefusesRootFolderAndFinishedFile) {
  const std::u16string folder = service->addItem(u"Folder", WIA_CATEGORY_FOLDER);
  const std::u16string file = service->addItem(u"F.bmp", WIA_CATEGORY_FINISHED_FILE);
  // These items are refused for their kind, with E_NOTIMPL, while the null arguments below give
  // E_INVALIDARG.
  for (const std::u16string& name : {service->rootName(), folder, file})
    EXPECT_EQ(service->initialize(name), E_NOTIMPL);
  EXPECT_EQ(filter()->InitializeFilter(nullptr, service->applicationCallback()), E_INVALIDARG);
  IWiaItem2* item = service->item(flatbed);
  EXPECT_EQ(filter()->InitializeFilter(item, nullptr), E_INVALIDARG);
  // item() hands out a reference that the caller has to give back.
  item->Release();
}

TEST_F(ImageFilterTest, CallsWithoutCallbackOrItem) {
  IWiaTransferCallback* cb = callbackOf();
  BSTR name = SysAllocString(u"Flatbed"), full = SysAllocString(flatbed.c_str());
  // A value other than null, so the check below shows that GetNextStream clears the output even
  // when it fails.
  IStream* out = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(cb->GetNextStream(0, name, full, &out), E_UNEXPECTED);
  EXPECT_EQ(out, nullptr);
  // The callback is still missing here, but the null name is reported instead: arguments are
  // checked before the filter's state.
  EXPECT_EQ(cb->GetNextStream(0, nullptr, full, &out), E_INVALIDARG);
  WiaTransferParams params{WIA_TRANSFER_MSG_STATUS, 0, 0, S_OK};
  EXPECT_EQ(cb->TransferCallback(0, &params), E_UNEXPECTED);
  // A callback but no item: there is no page to look up.
  EXPECT_EQ(filter()->SetNewCallback(service->applicationCallback()), S_OK);
  // SetNewCallback supplies only the callback. The item comes from InitializeFilter, which this
  // test never calls successfully, so the state is still incomplete and the application is not
  // asked for a stream.
  EXPECT_EQ(cb->GetNextStream(0, name, full, &out), E_UNEXPECTED);
  EXPECT_TRUE(app().streamCalls.empty());
  EXPECT_EQ(cb->TransferCallback(0, nullptr), E_INVALIDARG);
  // Null is accepted here, unlike in InitializeFilter, and takes the callback away again.
  EXPECT_EQ(filter()->SetNewCallback(nullptr), S_OK);
  SysFreeString(name);
  SysFreeString(full);
}

TEST_F(ImageFilterTest, ApplyPropertiesChangesNothing) {
  IWiaItem2* item = service->item(flatbed);
  IWiaPropertyStorage* storage = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IWiaPropertyStorage, reinterpret_cast<void**>(&storage)),
            S_OK);
  service->clearPropertyReads();
  EXPECT_EQ(filter()->ApplyProperties(storage), S_OK);
  EXPECT_EQ(filter()->ApplyProperties(nullptr), E_INVALIDARG);
  // Both calls were answered without reading a single property, the one with a valid storage
  // included.
  EXPECT_TRUE(service->propertyReads().empty());
  storage->Release();
  item->Release();
}

TEST_F(ImageFilterTest, QueryInterfaceGivesBothInterfacesOfOneObject) {
  IUnknown* unknown = nullptr;
  IWiaTransferCallback* cb = nullptr;
  IWiaImageFilter* again = nullptr;
  ASSERT_EQ(filter()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  ASSERT_EQ(filter()->QueryInterface(IID_IWiaTransferCallback, reinterpret_cast<void**>(&cb)),
            S_OK);
  // Goes from the callback interface back to the filter interface and has to arrive at the same
  // pointer, as COM asks of one object with several interfaces.
  ASSERT_EQ(cb->QueryInterface(IID_IWiaImageFilter, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, filter());
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(filter()));
  // Starts as a value other than null to show that a refused request clears the output.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(filter()->QueryInterface(IID_IStream, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(filter()->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // Each successful QueryInterface added a reference. All three have to go, or unloadFilter() in
  // TearDown would not return S_OK.
  unknown->Release();
  cb->Release();
  again->Release();
}

// The preview: a 6 x 4 grey page of the item's extents at (2, 1).
class PreviewTest : public ImageFilterTest {
 protected:
  // The item's values are set after initialize() and still take effect, so the preview reads them
  // when it is called. The item covers 3 x 2 pixels at (3, 2); relative to the extents at (2, 1)
  // the crop starts at (3 - 2, 2 - 1) = (1, 1).
  void SetUp() override {
    ImageFilterTest::SetUp();
    ASSERT_EQ(service->initialize(flatbed), S_OK);
    service->setProperty(flatbed, WIA_IPA_DEPTH, LONG{8});
    service->setProperty(flatbed, WIA_IPS_XPOS, LONG{3});
    service->setProperty(flatbed, WIA_IPS_YPOS, LONG{2});
    service->setProperty(flatbed, WIA_IPS_XEXTENT, LONG{3});
    service->setProperty(flatbed, WIA_IPS_YEXTENT, LONG{2});
  }
  // Right and bottom are exclusive: 8 - 2 = 6 wide and 5 - 1 = 4 high, the size of the page below.
  const RECT extents{2, 1, 8, 5};
  const Bmp page = patternPage(6, 4, 8);
};

TEST_F(PreviewTest, CropsTheExtentsAndNeverErasesEdges) {
  service->setProperty(flatbed, 71695, LONG{1});  // edge erase on
  service->setProperty(flatbed, 71692, LONG{50});
  service->setProperty(flatbed, 71693, LONG{50});
  ASSERT_EQ(service->preview(flatbed, extents, page.file()), S_OK);
  ASSERT_EQ(app().pages.size(), 1u);
  auto out = qvtest::parseBmp(app().pages[0]);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->width, 3);
  ASSERT_EQ(out->height, 2);
  // The crop offset is (1, 1): output pixel (0, 0) is page pixel (1, 1), and the last one, (2, 1),
  // is page pixel (3, 2).
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(out->at(x, y), page.at(x + 1, y + 1)) << x << y;
  ASSERT_EQ(app().streamCalls.size(), 1u);
  EXPECT_EQ(app().streamCalls[0].fullItemName, flatbed);
}

TEST_F(PreviewTest, ExtentsAreCheckedBeforeAnyPropertyIsRead) {
  service->clearPropertyReads();
  // In order: no width, no height, left equal to right, and top below bottom. Both empty and
  // reversed rectangles are refused.
  for (const RECT bad :
       {RECT{0, 0, 0, 10}, RECT{0, 0, 10, 0}, RECT{5, 0, 5, 10}, RECT{0, 7, 10, 3}})
    EXPECT_EQ(service->preview(flatbed, bad, page.file()), E_INVALIDARG);
  EXPECT_TRUE(service->propertyReads().empty());
  // The extents are valid here, so the refusal comes from the null item and stream.
  EXPECT_EQ(filter()->FilterPreviewImage(0, nullptr, extents, nullptr), E_INVALIDARG);
}

TEST_F(PreviewTest, ExtentsMustFitTheItemsSizeBounds) {
  service->setProperty(flatbed, WIA_IPS_MAX_HORIZONTAL_SIZE, LONG{5});
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), E_INVALIDARG);  // width 6
  // A maximum equal to the width of 6 no longer stands in the way, so the next refusal is due to
  // the minimum height of 5 alone.
  service->setProperty(flatbed, WIA_IPS_MAX_HORIZONTAL_SIZE, LONG{6});
  service->setProperty(flatbed, WIA_IPS_MIN_VERTICAL_SIZE, LONG{5});
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), E_INVALIDARG);  // height 4
  service->setProperty(flatbed, WIA_IPS_MIN_VERTICAL_SIZE, LONG{4});
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), S_OK);  // bounds included
}

TEST_F(PreviewTest, RefusesRootFolderAndFinishedFileAndNegativeCrops) {
  const std::u16string file = service->addItem(u"F.bmp", WIA_CATEGORY_FINISHED_FILE);
  EXPECT_EQ(service->preview(file, extents, page.file()), E_INVALIDARG);
  EXPECT_EQ(service->preview(service->rootName(), extents, page.file()), E_INVALIDARG);
  service->setProperty(flatbed, WIA_IPS_XEXTENT, LONG{-3});
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), E_INVALIDARG);
  // A stream may already have been requested when a preview is refused, so one page is allowed,
  // but nothing may have been written to it.
  EXPECT_TRUE(app().pages.size() <= 1 && (app().pages.empty() || app().pages[0].empty()));
}

TEST_F(PreviewTest, ApplicationsAnswerAndAMissingPropertyAreReturned) {
  app().streamAnswers.push_back(S_FALSE);
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), S_FALSE);
  // Without its full name the item cannot be announced to the application, so the preview fails
  // before a stream is requested. The one stream call counted below is from the preview before.
  service->removeProperty(flatbed, WIA_IPA_FULL_ITEM_NAME);
  EXPECT_EQ(service->preview(flatbed, extents, page.file()), E_INVALIDARG);
  EXPECT_EQ(app().streamCalls.size(), 1u);
}

}  // namespace scanfilt_object_test

namespace scanfilt_object_test {

// The page's stream keeps the module loaded until the driver lets it go.
TEST_F(ImageFilterTest, FilterStreamHoldsTheModule) {
  ASSERT_EQ(service->initialize(flatbed), S_OK);
  BSTR name = SysAllocString(u"Flatbed"), full = SysAllocString(flatbed.c_str());
  IStream* stream = nullptr;
  ASSERT_EQ(callbackOf()->GetNextStream(0, name, full, &stream), S_OK);
  IUnknown* none = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_IWiaImageFilter, reinterpret_cast<void**>(&none)),
            E_NOINTERFACE);
  // The filter goes; its stream stays with the driver.
  IWiaImageFilter* filter = service->filter();
  // An extra reference keeps the filter alive past unloadFilter(), so that the test itself decides
  // when it goes.
  filter->AddRef();
  EXPECT_EQ(service->unloadFilter(), S_FALSE);
  // Zero means that the filter object is destroyed. The S_FALSE that follows can therefore only
  // come from the stream.
  EXPECT_EQ(filter->Release(), 0u);
  EXPECT_EQ(service->unloadFilter(), S_FALSE);
  ULONG put = 0;
  // Writing still works after the filter is gone, so the stream may not depend on the filter
  // object being alive.
  EXPECT_EQ(stream->Write("BM", 2, &put), S_OK);
  stream->Release();
  EXPECT_EQ(service->unloadFilter(), S_OK);
  SysFreeString(name);
  SysFreeString(full);
}

}  // namespace scanfilt_object_test
