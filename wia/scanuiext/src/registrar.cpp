// wia/scanuiext/src/registrar.cpp - registration scripts: parsed whole, then written or
// undone

#include "scanuiext/registrar.h"

#include "win/error.h"
#include "win/file.h"
#include "win/resource.h"
#include "win/text.h"

namespace scanuiext {
namespace {

// What a wrong script gives (DISP_E_EXCEPTION), as ATL's registrar answers.
constexpr HRESULT kScriptError = static_cast<HRESULT>(0x80020009u);

// Word is bare text and Text is quoted text. The parser needs the difference: keys must be Words
// and value data must be Text, while a quoted brace is plain data.
struct Token {
  enum Kind { Word, Text, Open, Close, Equals } kind;
  std::u16string text;
};

// Works in two passes: tokenize cuts the whole script into m_tokens, then the other methods
// descend through them with m_pos as the shared cursor. A method that fails sets m_error and
// returns false, and the failure travels up to run. It keeps only a view of the script and a
// reference to the replacements, so both must outlive it. The cursor is not reset, so one object
// parses one script.
class Parser {
 public:
  Parser(std::u16string_view script, const Replacements& replacements)
      : m_script(script), m_replacements(replacements) {}

  std::optional<RegScript> run(std::string* error) {
    RegScript script;
    if (!tokenize()) return fail(error);
    while (m_pos < m_tokens.size()) {
      const Token& root = m_tokens[m_pos++];
      HKEY hkey = rootKey(root);
      if (hkey == nullptr) {
        m_error = "unknown root key";
        return fail(error);
      }
      // This key has no name and merely holds what stands between the root's braces.
      RegScriptKey key;
      if (!expect(Token::Open) || !keysUntilClose(key)) return fail(error);
      script.roots.emplace_back(hkey, std::move(key));
    }
    return script;
  }

 private:
  std::optional<RegScript> fail(std::string* error) {
    if (error != nullptr) *error = m_error;
    return std::nullopt;
  }

  static bool space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

  bool tokenize() {
    size_t i = 0;
    while (i < m_script.size()) {
      const char16_t c = m_script[i];
      // Zero characters count as blanks, so a terminator stored with the script does not become a
      // token.
      if (space(c) || c == 0) {
        ++i;
        continue;
      }
      if (c == u'\'') {
        std::u16string text;
        for (++i;; ++i) {
          if (i >= m_script.size()) {
            m_error = "unterminated text";
            return false;
          }
          if (m_script[i] == u'\'') {
            // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
            if (i + 1 < m_script.size() && m_script[i + 1] == u'\'') {
              text += u'\'';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          text += m_script[i];
        }
        // Replacement happens after the token is cut, so a module path with blanks or quotes in it
        // stays a single token.
        if (!replace(text)) return false;
        m_tokens.push_back({Token::Text, std::move(text)});
        continue;
      }
      size_t end = i;
      // Braces and the equals sign do not end a word; they count as punctuation only when standing
      // alone. "Key {" gives two tokens, but "Key{" is one word. A quote does end a word, so s'x'
      // gives a Word and a Text.
      while (end < m_script.size() && !space(m_script[end]) && m_script[end] != u'\'' &&
             m_script[end] != 0)
        ++end;
      std::u16string word(m_script.substr(i, end - i));
      i = end;
      // Compared before replacement, so a replacement whose value is "{" still gives a Word.
      if (word == u"{")
        m_tokens.push_back({Token::Open, {}});
      else if (word == u"}")
        m_tokens.push_back({Token::Close, {}});
      else if (word == u"=")
        m_tokens.push_back({Token::Equals, {}});
      else {
        if (!replace(word)) return false;
        m_tokens.push_back({Token::Word, std::move(word)});
      }
    }
    return true;
  }

  // Goes over the text once and does not scan inserted values again, so a percent sign within a
  // module path is kept as it is. "%MODULE%,1" becomes the path followed by ",1". On failure text
  // is left unchanged.
  bool replace(std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'%') {
        out += text[i];
        continue;
      }
      const size_t end = text.find(u'%', i + 1);
      if (end == std::u16string::npos) {
        m_error = "unterminated %name%";
        return false;
      }
      const std::u16string name = text.substr(i + 1, end - i - 1);
      // Two percent signs in a row give one literal percent sign.
      if (name.empty()) {
        out += u'%';
      } else {
        bool found = false;
        for (const auto& [key, value] : m_replacements)
          if (key == name) {
            out += value;
            found = true;
            break;
          }
        if (!found) {
          m_error = "unknown replacement";
          return false;
        }
      }
      i = end;
    }
    text = std::move(out);
    return true;
  }

  // Ignores case, so "hkcr" and "forceremove" are accepted too.
  static bool same(const std::u16string& a, const char16_t* b) {
    return lstrcmpiW(a.c_str(), b) == 0;
  }

  static HKEY rootKey(const Token& t) {
    if (t.kind != Token::Word) return nullptr;
    if (same(t.text, u"HKCR") || same(t.text, u"HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
    if (same(t.text, u"HKCU") || same(t.text, u"HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
    if (same(t.text, u"HKLM") || same(t.text, u"HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
    return nullptr;
  }

  // Moves past the token only if it matches.
  bool expect(Token::Kind kind) {
    if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != kind) {
      m_error = kind == Token::Open    ? "expected '{'"
                : kind == Token::Close ? "expected '}'"
                                       : "expected '='";
      return false;
    }
    ++m_pos;
    return true;
  }

  // False at the end of the tokens as well, so a missing brace leads keysUntilClose into its
  // "expected a key" error and not past the end.
  bool atClose() const { return m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Close; }

  // "s 'text'" or "d 'number'".
  bool value(RegScriptValue& v) {
    if (m_pos + 1 >= m_tokens.size() || m_tokens[m_pos].kind != Token::Word ||
        m_tokens[m_pos + 1].kind != Token::Text) {
      m_error = "expected a type and a text";
      return false;
    }
    // These references stay valid because m_tokens no longer grows once tokenize has finished.
    const std::u16string& type = m_tokens[m_pos].text;
    const std::u16string& text = m_tokens[m_pos + 1].text;
    m_pos += 2;
    if (same(type, u"s")) {
      v.text = text;
      return true;
    }
    if (same(type, u"d")) {
      DWORD n = 0;
      if (text.empty() || text.size() > 10) {
        m_error = "bad number";
        return false;
      }
      for (char16_t c : text) {
        // Before another digit n may be at most 429496728, so the largest result, 429496728 * 10 +
        // 9 = 4294967289, fits in a DWORD.
        if (c < u'0' || c > u'9' || n > (0xFFFFFFFFu - 9) / 10) {
          m_error = "bad number";
          return false;
        }
        n = n * 10 + static_cast<DWORD>(c - u'0');
      }
      v.dword = true;
      v.number = n;
      return true;
    }
    m_error = "unknown value type";
    return false;
  }

  // The keys and values of a key's body, then its closing brace.
  bool keysUntilClose(RegScriptKey& parent) {
    // Bounds the recursion that a script can cause. A root's own body is level 1, so a 33rd nested
    // body is refused. The count goes down only on success, since a failure ends the whole parse.
    if (++m_depth > 32) {
      m_error = "keys nested too deeply";
      return false;
    }
    while (!atClose()) {
      if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Word) {
        m_error = "expected a key";
        return false;
      }
      // Handles a named value such as: val Name = s 'text'. The name may be quoted, which allows
      // blanks in it; a key name must be a bare word.
      if (same(m_tokens[m_pos].text, u"val")) {
        ++m_pos;
        RegScriptValue v;
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind == Token::Open ||
            m_tokens[m_pos].kind == Token::Close || m_tokens[m_pos].kind == Token::Equals) {
          m_error = "expected a value name";
          return false;
        }
        v.name = m_tokens[m_pos++].text;
        if (!expect(Token::Equals) || !value(v)) return false;
        parent.values.push_back(std::move(v));
        continue;
      }
      RegScriptKey key;
      // Modifiers may come in any order before the name; the first word that is neither of them is
      // the key's name.
      for (;;) {
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Word) {
          m_error = "expected a key name";
          return false;
        }
        const std::u16string& w = m_tokens[m_pos].text;
        if (same(w, u"ForceRemove"))
          key.forceRemove = true;
        else if (same(w, u"NoRemove"))
          key.noRemove = true;
        else
          break;
        ++m_pos;
      }
      key.name = m_tokens[m_pos++].text;
      // Data directly after a key name is that key's default value. Its name stays empty, which
      // setValue and undoKey rely on.
      if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Equals) {
        ++m_pos;
        RegScriptValue v;
        if (!value(v)) return false;
        key.values.push_back(std::move(v));
      }
      // The body is optional, so a key may consist of its name alone.
      if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Open) {
        ++m_pos;
        if (!keysUntilClose(key)) return false;
      }
      parent.keys.push_back(std::move(key));
    }
    --m_depth;
    return expect(Token::Close);
  }

  std::u16string_view m_script;
  const Replacements& m_replacements;
  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  int m_depth = 0;
  std::string m_error = "malformed script";
};

// RegDeleteKeyW refuses a key that still has subkeys, so the children go first. Their results are
// not collected: a child that remains makes the final delete fail, and that error is returned.
LSTATUS deleteTree(HKEY parent, const std::u16string& name) {
  HKEY key = nullptr;
  LSTATUS r = RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> children;
  // The names are gathered before anything is deleted, because deleting during the enumeration
  // would shift the indexes and skip keys.
  for (DWORD i = 0;; ++i) {
    WCHAR child[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.emplace_back(child);
  }
  for (const auto& c : children) deleteTree(key, c);
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name.c_str());
}

LSTATUS setValue(HKEY key, const RegScriptValue& v) {
  // A null name addresses the key's default value.
  LPCWSTR name = v.name.empty() ? nullptr : v.name.c_str();
  if (v.dword)
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number), 4);
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                        static_cast<DWORD>((v.text.size() + 1) * sizeof(WCHAR)));
}

// Creates or opens the key, writes its values, then descends into its subkeys. The first error
// stops the work, and what was written before it stays.
LSTATUS applyKey(HKEY parent, const RegScriptKey& k) {
  // The result is ignored because on a first registration there is no tree to delete.
  if (k.forceRemove) deleteTree(parent, k.name);
  HKEY key = nullptr;
  LSTATUS r = RegCreateKeyExW(parent, k.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr);
  if (r != ERROR_SUCCESS) return r;
  for (const auto& v : k.values)
    if ((r = setValue(key, v)) != ERROR_SUCCESS) break;
  for (const auto& c : k.keys) {
    // Also catches an error from the value loop above, so no subkey is created under a key whose
    // values failed.
    if (r != ERROR_SUCCESS) break;
    r = applyKey(key, c);
  }
  RegCloseKey(key);
  return r;
}

// Works from the innermost keys outward, so a key is looked at only after its scripted subkeys
// were handled. A key that cannot be opened counts as already gone, which lets undo run twice.
LSTATUS undoKey(HKEY parent, const RegScriptKey& k) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, k.name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return ERROR_SUCCESS;
  LSTATUS r = ERROR_SUCCESS;
  for (const auto& c : k.keys)
    if ((r = undoKey(key, c)) != ERROR_SUCCESS) break;
  // Values may be missing already, so the results are not looked at. The default value is not
  // deleted here; it goes only when its key does.
  for (const auto& v : k.values)
    if (!v.name.empty()) RegDeleteValueW(key, v.name.c_str());
  WCHAR child[256];
  DWORD chars = 256;
  // Asks for the first subkey. One that is still there was not removed by the script, and the key
  // is then kept unless ForceRemove is set.
  const bool empty =
      RegEnumKeyExW(key, 0, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
  RegCloseKey(key);
  // NoRemove is tested first and so wins over ForceRemove when a key has both.
  if (r != ERROR_SUCCESS || k.noRemove) return r;
  // ForceRemove takes the whole tree, including subkeys the script does not mention.
  if (k.forceRemove) return deleteTree(parent, k.name);
  return empty ? RegDeleteKeyW(parent, k.name.c_str()) : ERROR_SUCCESS;
}

}  // namespace

std::optional<RegScript> ParseRegScript(std::u16string_view script,
                                        const Replacements& replacements, std::string* error) {
  return Parser(script, replacements).run(error);
}

// Starts with the keys below each root, since the predefined roots are neither created nor
// removed. Stops at the first failure without undoing earlier keys.
HRESULT ApplyRegScript(const RegScript& script) {
  for (const auto& [root, key] : script.roots)
    for (const auto& k : key.keys)
      if (LSTATUS r = applyKey(root, k); r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  return S_OK;
}

HRESULT UndoRegScript(const RegScript& script) {
  for (const auto& [root, key] : script.roots)
    for (const auto& k : key.keys)
      if (LSTATUS r = undoKey(root, k); r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  return S_OK;
}

// Loads the script from the module's resources, turns it into UTF-16 and parses all of it before
// the registry is touched, so a malformed script changes nothing.
HRESULT UpdateRegistryFromResource(HINSTANCE module, UINT id, BOOL registering) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"REGISTRY");
  if (found == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  if (bytes == nullptr) return E_FAIL;
  std::u16string text;
  // The bytes FF FE mark little-endian UTF-16. They are skipped and the rest is joined in pairs:
  // 41 00 gives 'A'. An odd last byte is dropped.
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    text.resize((size - 2) / 2);
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(bytes[2 + 2 * i] | bytes[3 + 2 * i] << 8);
  } else if (size > 0) {
    const auto* narrow = reinterpret_cast<LPCSTR>(bytes);
    // The size is passed explicitly because resource data need not end in a zero. The first call
    // only measures, the second converts.
    const int chars = MultiByteToWideChar(CP_UTF8, 0, narrow, static_cast<int>(size), nullptr, 0);
    if (chars <= 0) return E_FAIL;
    text.resize(static_cast<size_t>(chars));
    MultiByteToWideChar(CP_UTF8, 0, narrow, static_cast<int>(size), text.data(), chars);
  }
  WCHAR path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off; it is refused so that no truncated path is
  // registered.
  if (n == 0 || n >= MAX_PATH) return E_FAIL;
  auto script = ParseRegScript(text, {{u"MODULE", path}});
  if (!script) return kScriptError;
  return registering ? ApplyRegScript(*script) : UndoRegScript(*script);
}

}  // namespace scanuiext
