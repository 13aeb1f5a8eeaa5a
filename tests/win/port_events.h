#pragma once
// A serial port's life as a till sees it: the virtual cable behind a port
// (with_serial_pair.sh), which can be pulled out and plugged in again as a
// USB adapter would, and the notices Windows broadcasts when a port arrives
// or goes.
#include <string>

namespace wintest {

class Cable {
public:
    // Throws unless run under with_serial_pair.sh for that port.
    explicit Cable(int port = 7);

    void unplug() const;
    void plugIn() const;

private:
    std::string path(const char* name) const;
    void waitUntil(bool unplugged) const;

    std::string directory_;
};

// As the system does it: sent to every top-level window, the hidden ones
// included, waiting for each. The name is a port's, such as "COM5".
void announcePortArrival(const std::wstring& name);
void announcePortRemoval(const std::wstring& name);

// What waits unread on a port, with a short read timeout. Opening a port
// clears its queue, so bytes still waiting prove nobody opened it meanwhile.
std::string pendingBytes(const wchar_t* device);

} // namespace wintest
