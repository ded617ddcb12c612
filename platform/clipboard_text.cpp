// Plain text on the system clipboard, through the toolkit's clipboard.
#include "platform/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>

bool putTextOnClipboard(const char* text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !text) return false;
    clipboard->setText(QString::fromUtf8(text));
    return true;
}

int32_t readClipboardText(char* buffer, int32_t capacity) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !buffer || capacity <= 0) return -1;
    QByteArray text = clipboard->text().toUtf8();
    int32_t n = (int32_t)text.size() < capacity - 1 ? (int32_t)text.size() : capacity - 1;
    std::memcpy(buffer, text.constData(), (size_t)n);
    buffer[n] = 0;
    return n;
}
