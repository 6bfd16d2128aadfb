/*
 * Passes the text settings through the archive under fixed keys, with the same calls serving both
 * reading and writing.
 */
#include "engine/render/TextMesh.h"

#include "engine/Archive.h"

namespace engine {

void TextMesh::Serialize(Archive& a) {
    a.Field("text", text_);
    a.Field("font", font_);
    a.Field("fontSize", fontSize_);
    a.Field("characterSize", characterSize_);
    a.Field("color", color_);
    a.Field("anchor", anchor_);
    a.Field("alignment", alignment_);
    a.Field("fontStyle", fontStyle_);
}

}  // namespace engine
