#pragma once

#include <QString>

#include <string_view>
#include <unordered_map>

namespace lidora {

// Shares the texts of one answer: the same status, unit, city or date read from many records becomes
// one shared string instead of one copy per record. Lives only while one answer is read (its keys
// point into the parsed answer).
class TextPool
{
public:
    QString text(std::string_view utf8)
    {
        auto it = m_texts.find(utf8);
        if (it == m_texts.end())
            it = m_texts.emplace(utf8, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))).first;
        return it->second;
    }

private:
    std::unordered_map<std::string_view, QString> m_texts;
};

} // namespace lidora
