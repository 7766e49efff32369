// Running independent jobs in worker processes. The engine's feature code keeps timing
// clocks in process-wide state, so the builder spreads its work over processes rather
// than threads; each worker hands its results back as bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qxdata {

// Runs job(i) for i = 0 .. count - 1 in up to `workers` processes and returns the bytes
// each job produced, in job order. Throws std::runtime_error when a worker fails.
std::vector<std::vector<uint8_t>> runInWorkers(size_t count, int workers,
                                               const std::function<std::vector<uint8_t>(size_t)>& job);

// A simple byte stream for job results.
class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back((v >> (8 * i)) & 0xFF); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void blob(const std::vector<uint8_t>& b) { u32(static_cast<uint32_t>(b.size())); bytes.insert(bytes.end(), b.begin(), b.end()); }
    std::vector<uint8_t> bytes;
};

class ByteReaderStream {
public:
    explicit ByteReaderStream(const std::vector<uint8_t>& b) : bytes_(b) {}
    bool done() const { return at_ >= bytes_.size(); }
    uint8_t u8() { return bytes_.at(at_++); }
    uint32_t u32() { uint32_t v = 0; for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i); return v; }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    std::vector<uint8_t> blob() {
        const uint32_t n = u32();
        if (at_ + n > bytes_.size()) throw std::out_of_range("truncated job result");
        std::vector<uint8_t> b(bytes_.begin() + at_, bytes_.begin() + at_ + n);
        at_ += n;
        return b;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

}  // namespace qxdata
