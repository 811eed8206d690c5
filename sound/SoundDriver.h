// The sound device behind the sound system.
#pragma once

#include <string>

class SoundDriver
{
public:
    virtual ~SoundDriver() = default;
    // Opens the device; false when it cannot be opened.
    virtual bool Startup() = 0;
    virtual void Shutdown() = 0;
    virtual std::string DeviceName() const = 0;
};
