#include "studio/scene/scene.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "studio/core/module_loader.h"
#include "studio/core/regular_file.h"
#include "studio/scene/scene_format.h"

Scene::Scene() = default;

Scene::~Scene() {
    // The unknown objects hold some of the graph's objects; let them go
    // before the roots do, so that whatever nobody else holds is deleted.
    unknowns.clear();
}

int Scene::AddRoot(ReferenceTarget* root) {
    roots.push_back(nullptr);
    const int i = RootCount() - 1;
    if (root) ReplaceReference(i, root);
    return i;
}

void Scene::SetReference(int i, RefTargetHandle target) {
    if (i >= 0 && std::size_t(i) < roots.size()) roots[std::size_t(i)] = target;
}

bool Scene::SetAnimationRange(std::optional<Interval> range) {
    if (range && range->Start() >= range->End()) return false;
    animationRange = range;
    return true;
}

std::string Scene::Save(const std::string& path) {
    studio::FileSave out(path);
    const std::string error = SaveTo(out);
    if (!error.empty()) return path + ": not saved, " + error;
    if (out.Commit() != IO_OK) return out.Error();
    return {};
}

SceneLoadResult Scene::Load(const std::string& path, const ClassRegistry& classes) {
    // Only a regular file is opened: a device or a pipe would never end or block.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return {nullptr, path + ": is a folder, not a scene file", {}};
    if (const std::string problem = studio::NotRegularFile(path); !problem.empty())
        return {nullptr, path + ": cannot be read as a scene (" + problem + ")", {}};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > SCENE_MAX_FILE_BYTES)
        return {nullptr,
                path + ": not a scene file (" + std::to_string(size) + " bytes; scenes are at most " +
                    std::to_string(SCENE_MAX_FILE_BYTES) + ")",
                {}};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {nullptr, path + ": cannot be opened for reading", {}};
    // The header first: a foreign file is refused (by the loader's own
    // message) before it is read whole.
    studio::Bytes data(sizeof SCENE_MAGIC + 4);
    file.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    data.resize(std::size_t(file.gcount()));
    if (data.size() < sizeof SCENE_MAGIC || std::memcmp(data.data(), SCENE_MAGIC, sizeof SCENE_MAGIC) != 0)
        return LoadFromMemory(std::move(data), path, classes);
    if (!error) data.reserve(std::size_t(size));
    try {
        data.insert(data.end(), std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {nullptr, path + ": could not be read", {}};
    }
    if (file.bad()) return {nullptr, path + ": could not be read", {}};
    return LoadFromMemory(std::move(data), path, classes);
}

SceneLoadResult Scene::Load(const std::string& path, const studio::ModuleRegistry& modules) {
    return Load(path, StudioClasses(modules));
}
