// What the lookup helpers share: the copy of a field's text into a fixed request member, cut to
// what it holds, and the code-and-name pair of fields with the edits and links that ask for them.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/vcl/db.h"
#include "vclkit/Datasetguards.h"

class UIModulePublics;

namespace browser {

template <size_t N>
void CopyCut(char (&target)[N], TField* field) {
    std::memset(target, 0, N);
    if (!field) return;
    const AnsiString text = field->AsString();
    std::memcpy(target, text.c_str(), std::min(N - 1, static_cast<size_t>(text.Length())));
}

}  // namespace browser

// A lookup over a code field and a name field: the front it asks, the fields, and the controls
// that ask by code (code edit, code link) or by name (name edit, name link); each may be null.
class CodeNameBrowser {
public:
    enum Side { kOther = 0, kCode = 1, kName = 2 };

    CodeNameBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TObject* codeEdit, TObject* nameEdit,
                    TObject* codeLink, TObject* nameLink)
        : front(front),
          codeField(codeField),
          nameField(nameField),
          codeEdit(codeEdit),
          nameEdit(nameEdit),
          codeLink(codeLink),
          nameLink(nameLink) {}
    // Whether the control asks by code, by name or neither.
    Side sideOf(TObject* control) const {
        if (control && (control == codeEdit || control == codeLink)) return kCode;
        if (control && (control == nameEdit || control == nameLink)) return kName;
        return kOther;
    }
    // A request's search by the asking control: the code field's text and the code key, or the
    // name field's text and the name key; another control sets neither.
    template <class Request>
    void ask(Request& request, TObject* control, int codeKey, int nameKey) const {
        switch (sideOf(control)) {
            case kCode:
                browser::CopyCut(request.kod, codeField);
                request.kulcs = codeKey;
                break;
            case kName:
                browser::CopyCut(request.nev, nameField);
                request.kulcs = nameKey;
                break;
            default: break;
        }
    }
    // The choice the request brought back into the fields; false when none was chosen.
    template <class Request>
    bool take(const Request& request) const {
        return request.kod[0] != 0 &&
               WriteChosenPair(codeField, AnsiString(request.kod), nameField, AnsiString(request.nev));
    }

    UIModulePublics* front;
    TField* codeField;
    TField* nameField;
    TObject* codeEdit;
    TObject* nameEdit;
    TObject* codeLink;
    TObject* nameLink;
};
