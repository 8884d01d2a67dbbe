#pragma once
// OFX bank and credit-card statements, in the SGML form (1.x, tags left open) and the XML
// form (2.x): one work-file line per <STMTTRN>, under the account and type of the statement
// that holds it. Investment statements are passed over and counted in the notes. The text is
// read a tag at a time; character references (&#233;, &#xE9;, &eacute;) are decoded.
#include "WorkFile.h"

namespace hvn::qif {

[[nodiscard]] Conversion convertOfx(const PieceSource& pieces, const LineSink& sink);

// A value's text with its character references decoded; an unknown one stays as written.
[[nodiscard]] QString decodeReferences(const QString& text);

} // namespace hvn::qif
