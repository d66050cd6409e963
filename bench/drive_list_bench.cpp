// Building the drive list from a mount table: the whole table is parsed and each mount point kept
// once, the mount on top winning. A machine with many containers or automounts has thousands of
// lines, so keeping the last mount per point must not grow with the square of the table; the
// linear search that it replaces is measured beside it.
#include "platform/posix/mount_volumes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

using namespace dirpad::platform;

namespace {

class NoDevices final : public DeviceProbe {
public:
    bool isRemovable(const MountInfo&) override { return false; }
    std::string label(const MountInfo&) override { return {}; }
};

std::string mountTable(int lines)
{
    static const char* kTypes[] = {"ext4", "tmpfs", "nfs4", "proc", "vfat", "fuse.sshfs"};
    std::string text = "1 0 254:0 / / rw - ext4 /dev/vda rw\n";
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(i + 2) + " 1 0:" + std::to_string(i) + " / /srv/mount\\040"
            + std::to_string(i % (lines / 2 + 1)) + " rw shared:1 - " + kTypes[i % 6] + " src"
            + std::to_string(i) + " rw\n";
    }
    return text;
}

void BM_SelectVolumes(benchmark::State& state)
{
    const std::string text = mountTable(static_cast<int>(state.range(0)));
    NoDevices probe;
    for (auto _ : state)
        benchmark::DoNotOptimize(selectVolumes(parseMountInfo(text), probe));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectVolumes)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

// The competing approach: keep one entry per mount point by searching the kept ones.
void BM_SelectVolumesLinearDedupe(benchmark::State& state)
{
    const std::string text = mountTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<MountInfo> kept;
        for (MountInfo& mount : parseMountInfo(text)) {
            if (!isListedMount(mount))
                continue;
            auto it = std::find_if(kept.begin(), kept.end(),
                [&](const MountInfo& k) { return k.mountPoint == mount.mountPoint; });
            if (it != kept.end())
                *it = std::move(mount);
            else
                kept.push_back(std::move(mount));
        }
        std::sort(kept.begin(), kept.end(),
            [](const MountInfo& a, const MountInfo& b) { return a.mountPoint < b.mountPoint; });
        benchmark::DoNotOptimize(kept);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectVolumesLinearDedupe)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

// This machine's real table, labels and all.
void BM_SystemVolumeTable(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(systemVolumeTable().volumes());
}
BENCHMARK(BM_SystemVolumeTable);

} // namespace

BENCHMARK_MAIN();
