// The behaviour stack a monster archetype names ("BehaviorStack" text); built once per archetype.
#pragma once

#include <string>
#include <utility>

class BehaviorStack
{
public:
    explicit BehaviorStack(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};
