/*
 * Holds a line of UTF-8 text that the event system edits while the field has focus. SetText and
 * AppendText both filter through Admit, and listeners are told only when the text really changed.
 * Focus is recorded here and in EventSystem, so activating or deactivating updates both.
 * AfterUpdate derives the shown string separately, which keeps the mask and the caret out of
 * text_.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/Archive.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
// Length of the UTF-8 sequence that starts with byte c (1 for stray continuation bytes).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

std::size_t CodepointCount(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}
}  // namespace

std::string InputField::Admit(const std::string& current, const std::string& add) const {
    std::string out = current;
    std::size_t count = CodepointCount(out);
    for (std::size_t i = 0; i < add.size();) {
        // A sequence cut short at the end of the input is clamped to the bytes that are there, so
        // the view stays in bounds.
        std::size_t len = std::min(SequenceLength(static_cast<unsigned char>(add[i])), add.size() - i);
        std::string_view ch(add.data() + i, len);
        i += len;
        // The limit counts code points, not bytes, and rejected characters use none of it: with a
        // limit of 3, "ab" plus "cde" gives "abc".
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_)) break;
        if (len == 1) {
            char c = ch[0];
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                continue;  // no control characters in one line
            bool digit = c >= '0' && c <= '9';
            // A minus is taken only as the first character, so "1-2" becomes "12" in a number
            // field; a decimal field keeps one point, so "1.2.3" becomes "1.23".
            bool sign = c == '-' && out.empty();
            if (contentType_ == ContentType::IntegerNumber && !digit && !sign) continue;
            if (contentType_ == ContentType::DecimalNumber && !digit && !sign &&
                !(c == '.' && out.find('.') == std::string::npos))
                continue;
        } else if (contentType_ == ContentType::IntegerNumber || contentType_ == ContentType::DecimalNumber) {
            continue;
        }
        out.append(ch);
        ++count;
    }
    return out;
}

void InputField::SetText(std::string t) {
    std::string admitted = Admit("", t);
    if (admitted == text_) return;
    text_ = std::move(admitted);
    onValueChanged_.Invoke(text_);
}

void InputField::AppendText(const std::string& utf8) {
    std::string next = Admit(text_, utf8);
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged_.Invoke(text_);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a two-byte letter is removed whole
    // rather than leaving half a sequence.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    onValueChanged_.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsEnabledInScene() || !IsInteractable()) return;
    // Set before SetFocused, which would otherwise call back here to activate the field.
    focused_ = true;
    EventSystem::SetFocused(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so the call back from SetFocused returns at the check above and onEndEdit
    // fires once per edit.
    focused_ = false;
    if (EventSystem::focused() == this) EventSystem::SetFocused(nullptr);
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::AfterUpdate() {
    if (placeholder_) placeholder_->SetEnabled(text_.empty() && !focused_);
    if (!textComponent_) return;
    if (contentType_ == ContentType::Password)
        display_.assign(CodepointCount(text_), '*');
    else
        display_ = text_;
    // A caret that blinks twice a second in real time (it keeps blinking while paused).
    if (focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.5) display_ += '|';
    // Text is set only when it differs, not on every frame.
    if (textComponent_->text() != display_) textComponent_->SetText(display_);
}

void InputField::OnDisabled() {
    // Ends a running edit first, so onEndEdit still fires when the field is disabled while
    // focused.
    DeactivateInputField();
    Selectable::OnDisabled();
}

void InputField::Serialize(Archive& a) {
    Selectable::Serialize(a);
    a.Field("text", text_);
    a.Field("characterLimit", characterLimit_);
    a.Field("contentType", contentType_);
    a.Field("textComponent", textComponent_);
    a.Field("placeholder", placeholder_);
}

}  // namespace engine::ui
