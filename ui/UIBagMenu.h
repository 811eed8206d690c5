// A menu that shows one inventory bag: it rebuilds its widgets from the template menu chosen by the
// bag's capacity and closes itself when the bag has no slots.
#pragma once

#include "ui/UIMenu.h"

#include <string>
#include <vector>

class UIBagMenu : public UIMenu
{
public:
    ~UIBagMenu() override;

    void Update(float dt) override;
    void OnShown(bool firstTime) override;
    void OnHidden() override;
    void ParseParameter(const std::string& key, Tokenizer& tokenizer) override;

    void SetGroup(int value);
    // The capacity of the bag item that the group shows; 0 without a player or an item.
    int GetBagCapacity() const;
    std::string TemplateForCapacity(int capacity) const;
    void ApplyTemplate(int capacity);

    int group = 0;
    std::vector<int> templateCapacities;
    std::vector<std::string> templateMenus;
    std::string currentTemplate;
};
