/*
 * Sends each message to a single target. MessageFrom takes the first one that is set, in the order
 * list view, dataset, first memo, second memo, and drops the message when there is none. The
 * constructor looks up the dataset's fields once and keeps plain pointers, so the dataset must
 * outlive this object.
 */
#include "tervix/framework/core/mainformmessages.h"

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/db.h"

int MessageKindImage(char kind) {
    switch (kind) {
        case 'e': return 2;
        case 'i': return 0;
        case 'm': return 5;
        case 'q': return 3;
        case 'w': return 1;
        case 'x': return 4;
        default: return 0;
    }
}

MainFormMessageMachine::MainFormMessageMachine(TDataSet* dataset, LineTarget memo1, LineTarget memo2)
    : dataset_(dataset), memo1_(std::move(memo1)), memo2_(std::move(memo2)) {
    if (dataset_) {
        date_ = dataset_->FindField("date");
        sender_ = dataset_->FindField("sender");
        text_ = dataset_->FindField("text");
        type_ = dataset_->FindField("type");
    }
}

void MainFormMessageMachine::MessageFrom(char kind, const AnsiString& text, const char* sender) {
    // Kind 'm' prefers listView1; without that view it goes to listView2 like the other kinds.
    MessageListView* view = kind == 'm' && listView1 ? listView1 : listView2;
    const TDateTime now = Now();
    // With a dataset the stamp stays empty, since the row takes the time in its own field.
    const AnsiString stamp = dataset_ ? AnsiString() : FormatDateTime("ddddd t", now);
    if (kind == 0) kind = 'i';
    if (view) {
        view->AddMessage(stamp, sender ? sender : "", text, MessageKindImage(kind));
    } else if (dataset_) {
        dataset_->Append();
        // A field the dataset lacks is null and is passed over.
        if (date_) date_->SetAsDateTime(now);
        if (sender_) sender_->SetAsString(sender ? AnsiString(sender) : "Belső"_a);
        if (text_) text_->SetAsString(text);
        if (type_) type_->SetAsString(AnsiString(kind));
        dataset_->Post();
    } else if (memo1_) {
        memo1_(stamp + "-" + text);
    } else if (memo2_) {
        memo2_(stamp + "-" + text);
    }
}

void MainFormMessageMachine::MessageText(const AnsiString& text) {
    if (boxes) boxes->Show(StandardBoxes::kMsgbox, "MainFormMessageMachine", text, AnsiString(), kAnswerOk, kAnswerOk, 0);
}
