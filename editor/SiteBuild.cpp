// A whole site build into a folder: theme files, every page, the changed ones.
//
// Pages are made on several threads at once and written by the calling
// thread in page order, each after its warnings were shown, so that what the
// user sees and what the folder holds at any failure are as if the pages had
// been made one after another.
#include "editor/SiteBuild.h"

#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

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

namespace {

// One page made by a worker, waiting to be written.
struct PageSlot {
    int index = -1;
    bool done = false; // output, warnings and error are final
    std::string output;
    std::vector<std::string> warnings;
    std::exception_ptr error;
    // What the page left in the context, for the next page's menu.
    enum class Carry { Pending, Ready, Failed } carry = Carry::Pending;
    std::string menu;
    std::string headStart;
    std::string headEnd;
    std::string bodyStart;
    std::string bodyEnd;
};

// The previous page failed, or the build is over: the page being made will
// never be written.
class PageAbandoned : public std::exception {
public:
    const char* what() const noexcept override { return "page abandoned"; }
};

// Makes the pages of one build on worker threads, a bounded number ahead of
// the page being written. The caller takes the pages in order, 0, 1, 2 ...,
// and releases each when done with it; destroying the pipeline stops the
// workers, also part-way.
class PagePipeline : public TPreviousPage {
public:
    PagePipeline(const TBuildContext& base, unsigned workers)
        : base_(base), shared_(base), count_(static_cast<int>(base.Site->Pages.size())),
          slots_(2 * static_cast<std::size_t>(workers) + 2) {
        threads_.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (...) {
                // Fewer workers do the same work; none cannot.
                if (!threads_.empty())
                    break;
                throw;
            }
        }
    }

    ~PagePipeline() override { Stop(); }

    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;

    // Waits until page `index` is made. The slot stays the caller's until
    // Release.
    PageSlot& Take(int index) {
        PageSlot& slot = SlotOf(index);
        std::unique_lock lock(mutex_);
        pageMade_.wait(lock, [&] { return slot.index == index && slot.done; });
        return slot;
    }

    void Release(int index) {
        PageSlot& slot = SlotOf(index);
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            held_ -= slot.output.size();
            // The buffer serves a later page, unless one page made it huge.
            if (slot.output.capacity() > kKeptBuffer)
                std::string().swap(slot.output);
            slot.output.clear();
            released_ = index + 1;
            // Waking a thread costs more than making a small page: idle
            // workers start again only when few pages are left in hand.
            wake = idle_ > 0 && next_ - released_ <= Window() / 2;
        }
        if (wake)
            slotFree_.notify_one();
    }

    void Restore(TBuildContext& context, int index) override {
        if (index == 0) {
            context.Menu.clear();
            context.HeadStart.clear();
            context.HeadEnd.clear();
            context.BodyStart.clear();
            context.BodyEnd.clear();
            return;
        }
        // Only this page reads what the previous one left, so it is taken.
        PageSlot& before = SlotOf(index - 1);
        std::unique_lock lock(mutex_);
        pageMade_.wait(lock, [&] {
            return stop_ || (before.index == index - 1 && before.carry != PageSlot::Carry::Pending);
        });
        if (stop_ || before.carry == PageSlot::Carry::Failed)
            throw PageAbandoned();
        SwapCarried(context, before);
    }

private:
    // Pages made but not yet written stop the workers at this many bytes; the
    // page to be written next is always made.
    static constexpr std::size_t kHeldBytes = std::size_t{256} << 20;
    // Buffers up to this size go round between the workers and the slots.
    static constexpr std::size_t kKeptBuffer = std::size_t{16} << 20;

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        pageMade_.notify_all();
        slotFree_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    static void SwapCarried(TBuildContext& context, PageSlot& slot) {
        context.Menu.swap(slot.menu);
        context.HeadStart.swap(slot.headStart);
        context.HeadEnd.swap(slot.headEnd);
        context.BodyStart.swap(slot.bodyStart);
        context.BodyEnd.swap(slot.bodyEnd);
    }

    // A page's slot is taken again only after the page after it was released,
    // so that slot still holds what that page needs from it.
    PageSlot& SlotOf(int index) { return slots_[static_cast<std::size_t>(index) % slots_.size()]; }
    int Window() const { return static_cast<int>(slots_.size()) - 1; }

    void Work() {
        // Filled with this worker's first page: the copies may run out of
        // memory, and an exception must end as a page's error, never leave
        // the thread (that would end the program).
        TBuildContext context;
        std::string output;
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                slotFree_.wait(lock, [&] { return stop_ || next_ >= count_ || MayStart(); });
                --idle_;
                if (stop_ || next_ >= count_)
                    return;
                index = next_++;
                PageSlot& slot = SlotOf(index);
                // What the slot holds was the page before last of this slot,
                // which nothing reads any more; its buffers are reused. The
                // carried values in the context are not read before Restore.
                output.swap(slot.output);
                output.clear();
                SwapCarried(context, slot);
                slot.index = index;
                slot.done = false;
                slot.warnings.clear();
                slot.error = nullptr;
                slot.carry = PageSlot::Carry::Pending;
                // A release wakes one worker; this one passes it on while
                // more pages may start.
                if (idle_ > 0 && next_ < count_ && MayStart())
                    slotFree_.notify_one();
            }
            std::vector<std::string> warnings;
            std::exception_ptr error;
            try {
                if (!context.Site) {
                    context.BuildDir = base_.BuildDir;
                    context.BottomLineHtml = base_.BottomLineHtml;
                    context.Site = base_.Site;
                }
                GeneratePageWith(
                    context, index, output,
                    [&warnings](const std::string& warning) { warnings.push_back(warning); },
                    shared_, *this);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                PageSlot& slot = SlotOf(index);
                held_ += output.size();
                slot.output.swap(output);
                slot.warnings = std::move(warnings);
                slot.error = error;
                slot.done = true;
                if (error) {
                    slot.carry = PageSlot::Carry::Failed;
                } else {
                    slot.carry = PageSlot::Carry::Ready;
                    SwapCarried(context, slot);
                }
            }
            // The writer and any page waiting for what this one left.
            pageMade_.notify_all();
        }
    }

    bool MayStart() const {
        return next_ < released_ + Window() && (next_ == released_ || held_ < kHeldBytes);
    }

    const TBuildContext& base_;
    const TSharedMenu shared_;
    const int count_;
    std::mutex mutex_;
    std::condition_variable pageMade_;
    std::condition_variable slotFree_;
    std::vector<PageSlot> slots_;
    int next_ = 0;     // the next page a worker makes
    int released_ = 0; // pages the caller is done with
    std::size_t held_ = 0;
    int idle_ = 0; // workers waiting for a page to start
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Whether the file just written would be read back: it could be made with
// permissions that keep this user from reading it, and then it reads as empty.
bool OpensForReading(const std::string& path) {
    std::FILE* file = std::fopen(kw::NativePath(path).c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

std::optional<std::string> BuildSite(TSite& site, const std::string& folder, kw::Prompts& prompts,
                                     const ModifiedFilesHandler& modified, unsigned workers) {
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
    try {
        context.BottomLineHtml = TranslateMarkup(
            site.BottomLine, context.PageTitle, site,
            [&prompts](const std::string& warning) { prompts.ShowMessage(warning); });
    } catch (const std::length_error&) {
        throw OutputLimitError(
            "The bottom line would be larger than 256 MiB; the build stops before any page.");
    }

    CopyThemeFiles(context, prompts);

    std::vector<std::string> changed;
    const int count = static_cast<int>(site.Pages.size());
    if (count > 0) {
        if (workers == 0)
            workers = std::max(1u, std::thread::hardware_concurrency());
        PagePipeline pages(context, std::min(workers, static_cast<unsigned>(count)));
        std::string oldContent;
        for (int i = 0; i < count; ++i) {
            const std::string name = PageFileName(site, i);
            RequireOneName(context.BuildDir, name);
            const std::string path = context.BuildDir + name;
            // Empty when there is no file to read.
            static_cast<void>(kw::ReadWholeFile(path, oldContent));
            PageSlot& page = pages.Take(i);
            for (const std::string& warning : page.warnings)
                prompts.ShowMessage(warning);
            if (page.error)
                std::rethrow_exception(page.error);
            // A derived file, made again by the next build: no flush to disk.
            if (!kw::WriteFileReplacing(path, page.output, kw::FlushToDisk::No))
                throw kw::IoError(path, "the file cannot be created");
            // Compared as both would read back, so line ends of either kind
            // and a missing last line end count as equal.
            if (!SameTextLines(oldContent, OpensForReading(path) ? page.output : std::string()))
                changed.push_back(name);
            pages.Release(i);
        }
    }

    if (modified)
        modified(changed);
    return context.BuildDir;
}
