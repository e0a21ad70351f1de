// platform/include/host/xml.h - XML documents of the DOM stand-in (win/msxml.h)
// Documents are loaded from text and written back as the platform's DOM does: with its
// secure defaults (no network, no DTD, no entities, at most kMaxXmlDocumentBytes).
#pragma once

#include "host/host.h"
#include "win/msxml.h"

#include <string>
#include <string_view>

namespace host {

/// The longest document text the DOM loads.
inline constexpr size_t kMaxXmlDocumentBytes = 4 * 1024 * 1024;

/// A new empty document. \returns a new reference.
IXMLDOMDocument2* newXmlDocument();
/// A document loaded from \p bytes (the encoding the text declares or its byte-order mark
/// gives, UTF-8 by default). A text the DOM refuses gives an empty document and \p loaded
/// false. \returns a new reference.
IXMLDOMDocument2* loadXmlDocument(std::string_view bytes, bool* loaded = nullptr);
/// The document written as XML text (UTF-8, with the XML declaration); empty for an empty
/// document or an object that is not one of this DOM.
std::string xmlDocumentText(IXMLDOMDocument2* doc);

/// While on, the core helpers' CreateInstanceOfMSXMLObject refuses every class
/// (REGDB_E_CLASSNOTREG), as on a system without MSXML. resetAll() turns it off.
void refuseMsxmlObjects(bool refuse);

}  // namespace host
