#include "ui/main/main_window.h"

#include "catalogue/catalogue_file.h"
#include "resources/resource_ids.h"

namespace morvane::ui {
namespace {

constexpr int kWidth = 585;
constexpr int kHeight = 527;

class MainWindow : public app::Window {
protected:
    app::WindowFrame frame() const override {
        app::WindowFrame f;
        f.title = L"Morvane";
        f.width = kWidth;
        f.height = kHeight;
        f.minimizeBox = true;
        HINSTANCE instance = GetModuleHandleW(nullptr);
        f.bigIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        f.smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        return f;
    }

    void createControls() override {}

    void onCreated() override {
        catalogue::ExtractCatalogue(catalogue::CatalogueFilePath());
    }
};

}  // namespace

std::unique_ptr<app::Window> createMainWindow() { return std::make_unique<MainWindow>(); }

}  // namespace morvane::ui
