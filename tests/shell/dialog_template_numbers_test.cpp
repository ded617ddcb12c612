// Every dialog template of the program has a number of its own: a second template under
// a number is never found, and its window opens as the first one's.
#include <gtest/gtest.h>

#include "platform/dialog_templates.h"

#include <map>
#include <string>

namespace {

TEST(DialogTemplates, NoTwoTemplatesShareANumber) {
    std::map<uint16_t, std::string> seen;
    std::string clashes;
    struct Context {
        std::map<uint16_t, std::string>* seen;
        std::string* clashes;
    } context{&seen, &clashes};
    forEachDialogTemplate(
        [](const DialogTemplate* t, void* data) {
            auto* c = static_cast<Context*>(data);
            const std::string title = t->title ? t->title : "";
            auto [at, added] = c->seen->emplace(t->number, title);
            if (!added) *c->clashes += std::to_string(t->number) + ": \"" + at->second + "\" and \"" + title + "\"\n";
        },
        &context);
    EXPECT_GT(seen.size(), 100u);
    EXPECT_EQ(clashes, "");
}

}  // namespace
