#include "staged_services.hpp"

#include "app/real_services.hpp"

#include <utility>

namespace test_support {

Stage& stage() {
    static Stage current;
    return current;
}

void restage(std::string folder) {
    Stage fresh;
    fresh.folder = std::move(folder);
    fresh.picture = stage().picture;
    stage() = std::move(fresh);
}

app::Services staged_services(std::string folder, Grabbed (*picture)(const RECT& rect)) {
    stage().picture = picture;
    restage(std::move(folder));
    app::Services staged = app::real_services();
    staged.clock = [] {
        if (stage().hold) WaitForSingleObject(stage().hold, INFINITE);
        return fixed_time;
    };
    staged.folder = [] { return std::optional<std::string>(stage().folder); };
    staged.grab = [](const RECT& rect) -> Grabbed {
        ++stage().grabs;
        if (stage().grab_failure) return std::unexpected(*stage().grab_failure);
        return stage().picture(rect);
    };
    staged.start = [](LPTHREAD_START_ROUTINE routine, void* argument) {
        return !stage().refuse_threads && app::real_services().start(routine, argument);
    };
    return staged;
}

app::Services services_in(std::string folder) {
    static std::string in_use;
    in_use = std::move(folder);
    app::Services services = app::real_services();
    services.folder = [] { return std::optional<std::string>(in_use); };
    return services;
}

}  // namespace test_support
