// The main window's message log: each message, with its kind letter, sender and time, goes to a
// list view, the main window's message dataset or a memo.
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"

class TDataSet;
class TField;

// A list view as the message log fills it.
class MessageListView {
public:
    virtual ~MessageListView() = default;
    virtual void AddMessage(const AnsiString& caption, const AnsiString& sender, const AnsiString& text,
                            int kindImage) = 0;
};

// The image index of a message kind in a list view.
int MessageKindImage(char kind);

class MainFormMessageMachine : public MessageMachine, public SenderMessageMachine {
public:
    using LineTarget = std::function<void(const AnsiString& line)>;

    MainFormMessageMachine(TDataSet* dataset, LineTarget memo1, LineTarget memo2);

    void Message(char kind, const AnsiString& text) override { MessageFrom(kind, text, nullptr); }
    void MessageFrom(char kind, const AnsiString& text, const char* sender) override;
    // A plain box titled "MainFormMessageMachine" (through the box presenter, when set).
    void MessageText(const AnsiString& text) override;

    MessageListView* listView1 = nullptr;
    MessageListView* listView2 = nullptr;
    StandardBoxes* boxes = nullptr;

private:
    TDataSet* dataset_;
    LineTarget memo1_, memo2_;
    TField* date_ = nullptr;
    TField* sender_ = nullptr;
    TField* text_ = nullptr;
    TField* type_ = nullptr;
};
