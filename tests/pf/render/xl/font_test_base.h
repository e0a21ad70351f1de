// tests/pf/render/xl/font_test_base.h - soft-font download over the sample printer's
// stream, with the fixture fonts of tests/fixtures/fonts and a font reader of the tests'
// own that finds tables and glyphs in the original file
#pragma once

#include "xl_test_base.h"

#include "pclxl_softfont.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/font_download.h"
#include "qvrender/font_list.h"
#include "qvrender/oem_pdev.h"
#include "win/error.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fonttest {

using Bytes = std::vector<uint8_t>;

inline std::filesystem::path fontPath(const char* name) {
  return std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / name;
}
inline Bytes readFont(const char* name) {
  std::ifstream in(fontPath(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t be32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}
inline uint16_t be16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
inline void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v);
}

/// The tables of a single font file (offset table at \p base).
struct SfntFile {
  struct Table {
    uint32_t offset, length;
  };
  Bytes bytes;
  std::map<std::string, Table> tables;

  explicit SfntFile(Bytes b, size_t base = 0) : bytes(std::move(b)) {
    const uint16_t n = be16(bytes, base + 4);
    for (uint16_t i = 0; i < n; ++i) {
      const size_t r = base + 12 + 16 * i;
      tables[std::string(bytes.begin() + r, bytes.begin() + r + 4)] = {be32(bytes, r + 8),
                                                                       be32(bytes, r + 12)};
    }
  }
  Bytes table(const std::string& tag) const {
    auto it = tables.find(tag);
    if (it == tables.end()) return {};
    return Bytes(bytes.begin() + it->second.offset,
                 bytes.begin() + it->second.offset + it->second.length);
  }
  /// The checksum as the font's directory gives it.
  uint32_t storedChecksum(const std::string& tag, size_t base = 0) const {
    const uint16_t n = be16(bytes, base + 4);
    for (uint16_t i = 0; i < n; ++i) {
      const size_t r = base + 12 + 16 * i;
      if (std::string(bytes.begin() + r, bytes.begin() + r + 4) == tag) return be32(bytes, r + 4);
    }
    return 0;
  }
  /// The glyph's outline bytes.
  Bytes glyph(uint16_t g) const {
    const Bytes loca = table("loca"), glyf = table("glyf"), head = table("head");
    const bool longLoca = be16(head, 50) != 0;
    const uint32_t a = longLoca ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g);
    const uint32_t b = longLoca ? be32(loca, 4 * g + 4) : 2u * be16(loca, 2 * g + 2);
    return Bytes(glyf.begin() + a, glyf.begin() + b);
  }
  /// The file again with "loca" as 32-bit offsets and "head" saying so (tables moved to
  /// the end of the file as needed; checksums are not recomputed).
  Bytes withLongLoca() const {
    Bytes out = bytes;
    const Bytes loca = table("loca");
    Bytes wide(loca.size() * 2);
    for (size_t i = 0; i + 1 < loca.size(); i += 2) put32(wide, 2 * i, 2u * be16(loca, i));
    while (out.size() % 4 != 0) out.push_back(0);
    const uint32_t at = static_cast<uint32_t>(out.size());
    out.insert(out.end(), wide.begin(), wide.end());
    const uint16_t n = be16(out, 4);
    for (uint16_t i = 0; i < n; ++i) {
      const size_t r = 12 + 16 * i;
      const std::string tag(out.begin() + r, out.begin() + r + 4);
      if (tag == "loca") {
        put32(out, r + 8, at);
        put32(out, r + 12, static_cast<uint32_t>(wide.size()));
      }
      if (tag == "head") put16(out, be32(out, r + 8) + 50, 1);
    }
    return out;
  }
};

/// A manager that answers one description keyword.
class KeywordMgr : public Qvpf::CDeviceModelMgrDdm {
 public:
  std::map<std::string, std::string> keywords;
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
};

class FontTest : public xltest::XlTest {
 protected:
  void SetUp() override {
    xltest::XlTest::SetUp();
    m_attrs = Qvpf::TextAttributes{};
    std::strcpy(m_attrs.fontName, "SoftTest0");
    m_attrs.symbolSet = 590;
    m_attrs.scaleX = m_attrs.scaleY = 1.0f;
  }
  void TearDown() override {
    closeSink(false);
    Qvpf::FontRemoveDownloaded(pdev());
    pdev()->pdevObject = nullptr;
    m_object.reset();
    xltest::XlTest::TearDown();
  }

  /// "*CapSupport_FONTHDR_WO_METRICS:" answers \p value (null: the keyword is absent).
  void keyword(const char* value) {
    pdev()->pdevObject = nullptr;
    m_object = std::make_unique<Qvpf::COemPDEVUni>();
    auto mgr = std::make_unique<KeywordMgr>();
    if (value != nullptr) mgr->keywords["*CapSupport_FONTHDR_WO_METRICS:"] = value;
    m_object->m_manager = std::move(mgr);
    pdev()->pdevObject = m_object.get();
  }
  /// Indexes \p file (kept alive by the fixture) as the batch's font.
  void load(Bytes file, const char16_t* face = u"") {
    m_file = std::move(file);
    ASSERT_EQ(Qvpf::TtIndexFontFile(pdev(), m_file.data(), static_cast<DWORD>(m_file.size()),
                                    face, &m_tables),
              0);
  }
  /// Header and glyphs of one TrueType batch; the keys become their codes.
  int batch(std::vector<WORD>& keys) {
    if (Qvpf::FontDownloadHeader(pdev(), nullptr, nullptr, static_cast<DWORD>(keys.size()),
                                 Qvpf::kFontKindTrueType, &m_attrs, &m_tables) != 0)
      return -1;
    return Qvpf::FontDownloadGlyphs(pdev(), nullptr, nullptr, static_cast<DWORD>(keys.size()),
                                    nullptr, Qvpf::kFontKindTrueType, &m_attrs, &m_tables,
                                    keys.data(), nullptr);
  }
  /// The soft fonts written since the last take.
  pclxl::SoftFontResult fonts() {
    const xltest::Bytes b = take();
    const pclxl::Result r = pclxl::decodeOperators(b);
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    m_elements = r.stream.elements;
    pclxl::SoftFontResult f = pclxl::readSoftFonts(r.stream);
    EXPECT_TRUE(f.ok) << f.error;
    return f;
  }
  /// Operator names of the last fonts() call.
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const auto& e : m_elements) out.push_back(pclxl::operatorName(e.op));
    return out;
  }

  Qvpf::TextAttributes m_attrs{};
  Qvpf::TtFontTables m_tables{};
  Bytes m_file;
  std::vector<pclxl::Element> m_elements;
  std::unique_ptr<Qvpf::COemPDEVUni> m_object;
};

}  // namespace fonttest
