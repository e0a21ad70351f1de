// tests/pf/render/xl/font_fuzz_test.cpp - truncated and mutated fonts and collections
// through indexing, the font header and glyph download: every read stays inside the
// file (the sanitizer build checks), a bad font fails or downloads what it holds

#include "font_test_base.h"

#include <random>

namespace font_fuzz_test {

using fonttest::Bytes;

class FontFuzzTest : public fonttest::FontTest {
 protected:
  /// Indexes \p bytes (an exactly sized copy) and downloads its first glyphs.
  void feed(const Bytes& bytes, const char16_t* face) {
    const std::unique_ptr<BYTE[]> exact(new BYTE[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    Qvpf::TtFontTables tables{};
    if (Qvpf::TtIndexFontFile(pdev(), exact.get(), static_cast<DWORD>(bytes.size()), face,
                              &tables) != 0)
      return;
    ++m_indexed;
    std::vector<WORD> keys;
    for (WORD g = 0; g < std::min<WORD>(tables.numGlyphs, 8); ++g) keys.push_back(g);
    keys.push_back(0xFFFF);
    if (Qvpf::FontDownloadHeader(pdev(), nullptr, nullptr, static_cast<DWORD>(keys.size()),
                                 Qvpf::kFontKindTrueType, &m_attrs, &tables) == 0)
      Qvpf::FontDownloadGlyphs(pdev(), nullptr, nullptr, static_cast<DWORD>(keys.size()),
                               nullptr, Qvpf::kFontKindTrueType, &m_attrs, &tables, keys.data(),
                               nullptr);
    Qvpf::FontRemoveDownloaded(pdev());
    take();
  }
  void run(const Bytes& original, const char16_t* face, size_t step, int rounds) {
    for (size_t n = 0; n < original.size(); n += step)
      feed(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(n)), face);
    std::mt19937 random(20261216);
    for (int round = 0; round < rounds; ++round) {
      Bytes mutated = original;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < changes; ++i) {
        // Mostly the directories and table heads, where offsets and counts live.
        const size_t span =
            random() % 4 == 0 ? mutated.size() : std::min<size_t>(mutated.size(), 512);
        mutated[random() % span] = static_cast<uint8_t>(random());
      }
      feed(mutated, face);
    }
  }
  int m_indexed = 0;
};

TEST_F(FontFuzzTest, SingleFont) {
  run(fonttest::readFont("soft_bare.ttf"), u"", 7, 300);
  EXPECT_GT(m_indexed, 0);
}

TEST_F(FontFuzzTest, Collection) {
  run(fonttest::readFont("soft_pair.ttc"), u"Soft Pair B", 5, 300);
  EXPECT_GT(m_indexed, 0);
}

TEST_F(FontFuzzTest, LargeFont) {
  run(fonttest::readFont("soft_test.ttf"), u"", 12289, 40);
  EXPECT_GT(m_indexed, 0);
}

}  // namespace font_fuzz_test
