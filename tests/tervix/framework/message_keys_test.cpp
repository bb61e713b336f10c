// Every message key the program looks up ("msg_...", "tervixmsg_..." and the other modules'
// "...msg_..." keys) has a text to show: in the shipped message files (data/msg/hun/*.txr, read
// as the program reads them) or in a built-in table beside the code ({"key", "text"} pairs, or a
// FormCenter lookup with its default text). A key without one reaches the user raw. A module's
// table may declare a key whose text is not known yet ({"key", nullptr}, for a window still to be
// built): such a key counts only once some code other than its declaration looks it up.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "sourcescan.h"
#include "tervix/framework/services/configdata.h"

namespace {

std::string Squeezed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(MessageKeys, EveryKeyTheCodeLooksUpHasAText) {
    const std::filesystem::path root = TERVIX_SOURCE_DIR;
    const std::regex keyShape("[a-z]*msg_[A-Za-z0-9_]+");
    std::map<std::string, std::string> used;  // key -> where first seen
    std::map<std::string, int> seen;          // key -> how often the sources name it
    std::set<std::string> builtIn, declaredOnly;
    const std::regex textless("\\{\\s*\"([a-z]*msg_[A-Za-z0-9_]+)\"\\s*,\\s*nullptr\\s*\\}");
    for (const auto& rel : sourcescan::ProgramSources(root)) {
        const std::string source = sourcescan::ReadFile(root / rel);
        for (std::sregex_iterator m(source.begin(), source.end(), textless), end; m != end; ++m)
            declaredOnly.insert((*m)[1].str());
        const auto literals = sourcescan::Literals(source);
        for (size_t i = 0; i < literals.size(); ++i) {
            const auto& l = literals[i];
            if (!std::regex_match(l.text, keyShape)) continue;
            used.emplace(l.text, rel.generic_string() + ":" + std::to_string(l.line));
            ++seen[l.text];
            // {"key", "text"} or messageText("key", "default"): a text next to the key.
            if (i + 1 < literals.size() && !literals[i + 1].text.empty()) {
                const std::string before = Squeezed(literals[i + 1].before);
                if (EndsWith(before, "{\"\",") || EndsWith(before, "messageText(\"\","))
                    builtIn.insert(l.text);
            }
        }
    }
    ASSERT_GT(used.size(), 50u);

    std::vector<std::unique_ptr<ConfigData>> files;
    for (const auto& e : std::filesystem::directory_iterator(root / "data/msg/hun"))
        if (e.path().extension() == ".txr") {
            files.push_back(std::make_unique<ConfigData>());
            files.back()->Open(e.path().string().c_str(), "messages");
        }
    ASSERT_FALSE(files.empty());

    std::string missing;
    for (const auto& [key, where] : used) {
        if (declaredOnly.count(key) && seen[key] == 1) continue;  // declared, not looked up yet
        bool found = builtIn.count(key) > 0;
        for (const auto& f : files) found = found || !GetMessageText(f.get(), key.c_str()).IsEmpty();
        if (!found) missing += key + " (" + where + ")\n";
    }
    EXPECT_EQ(missing, "") << "Message keys without a text:\n" << missing;
}

}  // namespace
