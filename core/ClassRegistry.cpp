/*
 * Links class records to their parents at registration, runs their start-up callbacks in two
 * passes, and answers event lookups by walking from a record up its parent chain.
 */
#include "core/ClassRegistry.h"

#include "core/Event.h"

ClassRegistry* g_classRegistry = nullptr;

void ClassInfo::AddEventHandler(int typeId, EventHandler handler)
{
    // A null handler is never stored, so it cannot hide a parent's handler: the lookup stops at
    // the first entry found.
    if (handler)
        m_handlers.emplace(typeId, handler);
}

void ClassInfo::AddEventHandler(const Event* type, EventHandler handler)
{
    if (type)
        AddEventHandler(type->id, handler);
}

EventHandler ClassInfo::FindEventHandler(const Event* event) const
{
    return FindEventHandler(this, event);
}

// Static so that a null record is allowed; it simply finds nothing.
EventHandler ClassInfo::FindEventHandler(const ClassInfo* record, const Event* event)
{
    if (!event)
        return nullptr;
    for (; record; record = record->m_parent)
    {
        auto found = record->m_handlers.find(event->id);
        if (found != record->m_handlers.end())
            return found->second;
    }
    return nullptr;
}

ClassInfo* ClassRegistry::Register(const std::string& name, const std::string& parentName,
                                   ClassInfo::Callback init, ClassInfo::Callback postInit)
{
    if (ClassInfo* existing = Find(name))
        return existing;
    // The parent is looked up only here, so registering it later does not repair the link.
    ClassInfo* parent = parentName.empty() ? nullptr : Find(parentName);
    // Each record has its own allocation, so parent links and returned pointers stay valid when
    // the vector grows.
    m_classes.push_back(std::make_unique<ClassInfo>(name, parent, init, postInit));
    return m_classes.back().get();
}

ClassInfo* ClassRegistry::Find(const std::string& name) const
{
    for (const auto& record : m_classes)
        if (record->Name() == name)
            return record.get();
    return nullptr;
}

void ClassRegistry::RunInit()
{
    // By index: a callback may register further classes.
    for (size_t i = 0; i < m_classes.size(); ++i)
        if (ClassInfo::Callback init = m_classes[i]->Init())
            init();
}

void ClassRegistry::RunPostInit()
{
    // A class registered by a callback here still gets its post-init call in this loop, but not
    // its init call.
    for (size_t i = 0; i < m_classes.size(); ++i)
        if (ClassInfo::Callback postInit = m_classes[i]->PostInit())
            postInit();
}
