// A whole site build into a folder: theme files, every page, the changed ones.
#include "editor/SiteBuild.h"

#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "platform/FileSystem.h"

namespace {

// Names formed from the site's data must stay inside the build folder. The
// site reader and the theme chooser already keep page IDs and the theme's
// files folder to one name; this is the last line before a file is written.
void RequireOneName(const std::string& buildDir, const std::string& name) {
    if (!kw::IsOneName(name))
        throw kw::IoError(buildDir + name, "not a name inside the build folder");
}

} // namespace

void CopyThemeFiles(const TBuildContext& context, kw::Prompts& prompts) {
    const TThemeInfo& theme = context.Site->Theme;
    if (theme.FilesDir.empty())
        return;
    RequireOneName(context.BuildDir, theme.FilesDir);
    const std::string target = context.BuildDir + theme.FilesDir;
    // An existing folder is the usual case on a second build.
    static_cast<void>(kw::CreateDir(target));
    for (const kw::DirEntry& entry : kw::ListDirectory(theme.FilesPath)) {
        // Folders and anything else that is not a plain file are skipped.
        const kw::CopyResult result = kw::CopyFileBlocks(
            theme.FilesPath + entry.name, target + "/" + entry.name, kThemeCopyBlockSize);
        if (result == kw::CopyResult::TargetNotCreated)
            prompts.ShowMessage("Wasn't able to copy '" + entry.name + "'");
    }
}

std::optional<std::string> BuildSite(TSite& site, const std::string& folder, kw::Prompts& prompts,
                                     const ModifiedFilesHandler& modified) {
    // The page generation shows its markup warnings through the current
    // prompts; during the build these are the ones given.
    kw::ScopedPrompts usePrompts(prompts);

    if (!prompts.AskYesNo("Question", "Build site in '" + folder + "'?", true))
        return std::nullopt;
    site.LastBuildDir = folder;

    TBuildContext context;
    context.Site = &site;
    context.BuildDir = folder;
    // The folder is this system's path: only "/" ends it.
    if (context.BuildDir.empty() || context.BuildDir.back() != '/')
        context.BuildDir += '/';
    // Once per build, before any page: a [title] here finds no page title.
    context.BottomLineHtml =
        TranslateMarkup(site.BottomLine, context.PageTitle, site,
                        [&prompts](const std::string& warning) { prompts.ShowMessage(warning); });

    CopyThemeFiles(context, prompts);

    std::vector<std::string> changed;
    std::string page;
    for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i) {
        const std::string name = PageFileName(site, i);
        RequireOneName(context.BuildDir, name);
        const std::string path = context.BuildDir + name;
        const std::string oldContent = ReadTextFile(path);
        page.clear();
        GeneratePage(context, i, page);
        if (!kw::WriteFileReplacing(path, page))
            throw kw::IoError(path, "the file cannot be created");
        // Both sides read the same way, so line ends of either kind and a
        // missing last line end count as equal.
        if (ReadTextFile(path) != oldContent)
            changed.push_back(name);
    }

    if (modified)
        modified(changed);
    return context.BuildDir;
}
