#include "server/entities/Sentient.h"

ClassInfo* Sentient::GetClassInfo() const
{
    return FindServerClass(kClassName);
}
