#pragma once
// A one-line text entry box. A click focuses it; typed text goes into it while focused;
// Enter, a click elsewhere or losing focus ends the edit (onEndEdit). The field shows its text
// through textComponent, and placeholder while it is empty.
#include <string>

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password };
    using OnChangeEvent = UIEvent<const std::string&>;
    using SubmitEvent = UIEvent<const std::string&>;

    const std::string& text() const { return text_; }
    // Sets the text (cut to characterLimit and to what contentType admits); raises onValueChanged on change.
    void SetText(std::string t);
    int characterLimit() const { return characterLimit_; }  // 0: none
    void SetCharacterLimit(int n) { characterLimit_ = n < 0 ? 0 : n; }
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType t) { contentType_ = t; }
    Text* textComponent() const { return textComponent_; }
    void SetTextComponent(Text* t) { textComponent_ = t; }
    Graphic* placeholder() const { return placeholder_; }
    void SetPlaceholder(Graphic* g) { placeholder_ = g; }

    OnChangeEvent& onValueChanged() { return onValueChanged_; }
    SubmitEvent& onEndEdit() { return onEndEdit_; }

    bool isFocused() const { return focused_; }
    void ActivateInputField();    // focus
    void DeactivateInputField();  // ends the edit when focused

    // Called by the EventSystem while focused.
    void AppendText(const std::string& utf8);
    void Backspace();

    void OnPointerClick(const PointerEventData& data) override;
    void AfterUpdate() override;  // shows the text (masked for passwords) or the placeholder
    void OnDisabled() override;
    void Serialize(Archive& a) override;

private:
    std::string Admit(const std::string& current, const std::string& add) const;
    std::string text_;
    std::string display_;
    Text* textComponent_ = nullptr;
    Graphic* placeholder_ = nullptr;
    OnChangeEvent onValueChanged_;
    SubmitEvent onEndEdit_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    bool focused_ = false;
};

}  // namespace engine::ui
