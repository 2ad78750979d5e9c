/*
 * Runs one GIF conversion command on a detached thread. The run is entered in a process-wide
 * register, its arguments are parsed into a command, and the input, filter graph and output file
 * are then set up in turn before transcoding. Log lines from the route, the progress lines and the
 * failures all meet in one method, which also gathers the error text for the completion.
 * Cancelling only sets a flag, which the conversion shares and which decides the result code.
 */
#include "Platform/media/ffmpeg/FFmpegCommandRun.h"

#include "Platform/media/ffmpeg/FFmpegLogRouting.h"
#include "Platform/media/ffmpeg/GIFTranscoder.h"

#include <QFile>
#include <QSaveFile>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace orvel {

namespace {

constexpr int kFailure = 1;

// The runs still going, so that the process does not end under them: at exit
// each is cancelled and waited for.
class RunningRuns {
public:
    static RunningRuns& shared()
    {
        // Made by the first run to start and destroyed at process exit, where the destructor does
        // its waiting.
        static RunningRuns runs;
        return runs;
    }

    ~RunningRuns()
    {
        std::unique_lock lock(m_mutex);
        for (const std::weak_ptr<FFmpegExecution>& weakRun : m_runs) {
            if (const auto run = weakRun.lock())
                run->cancel();
        }
        // The wait lets go of the mutex, so that ending runs can get into remove() and bring the
        // count to zero.
        m_ended.wait(lock, [this] { return m_count == 0; });
    }

    void add(const std::shared_ptr<FFmpegExecution>& run)
    {
        std::lock_guard lock(m_mutex);
        m_runs.insert(run);
        ++m_count;
    }

    void remove(const std::shared_ptr<FFmpegExecution>& run)
    {
        std::lock_guard lock(m_mutex);
        m_runs.erase(run);
        --m_count;
        // Told with the mutex held, so the waiting destructor cannot go on and destroy the
        // condition variable during the call.
        m_ended.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    // Weak, so the register keeps no run alive; ordered by owner, so an entry can be found and
    // erased by its shared pointer.
    std::set<std::weak_ptr<FFmpegExecution>, std::owner_less<std::weak_ptr<FFmpegExecution>>> m_runs;
    int m_count = 0;
};

// What the command line asks for.
struct GIFCommand {
    QString input;
    QString filterGraph;
    QString output;
    bool overwrites = false;
};

// Reads "-i a.mov -vf fps=10 -y b.gif" as input a.mov, graph fps=10, output b.gif and overwriting
// allowed, in whatever order the parts come. On failure the error is set and nothing is returned.
std::optional<GIFCommand> parseCommand(const QStringList& arguments, QString& error)
{
    GIFCommand command;
    std::optional<QString> input;
    std::optional<QString> filterGraph;
    std::optional<QString> output;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool takesValue = argument == QLatin1String("-i") || argument == QLatin1String("-vf");
        if (takesValue) {
            std::optional<QString>& slot = argument == QLatin1String("-i") ? input : filterGraph;
            // Refuses an option given twice as well as one that ends the line without a value.
            if (slot || index + 1 == arguments.size()) {
                error = QStringLiteral("Option %1 needs one value").arg(argument);
                return std::nullopt;
            }
            // The next argument is taken as it is, even if it starts with a dash, and the loop
            // then skips it.
            slot = arguments[++index];
        } else if (argument == QLatin1String("-y")) {
            command.overwrites = true;
        } else if (argument.startsWith(QLatin1Char('-')) || output) {
            error = QStringLiteral("Unrecognized option '%1'.").arg(argument);
            return std::nullopt;
        } else {
            output = argument;
        }
    }
    // An empty filter graph passes here, while an empty input or output does not.
    if (!input || !filterGraph || !output || input->isEmpty() || output->isEmpty()) {
        error = QString::fromLatin1("The command needs -i <input> -vf <filter graph> <output>");
        return std::nullopt;
    }
    command.input = *input;
    command.filterGraph = *filterGraph;
    command.output = *output;
    return command;
}

} // namespace

std::shared_ptr<FFmpegExecution> FFmpegCommandRun::start(const QStringList& arguments, FFmpegCallbacks callbacks)
{
    std::shared_ptr<FFmpegCommandRun> run(new FFmpegCommandRun(arguments, std::move(callbacks)));
    // Entered before the thread starts, so that the run cannot be removed before it was added. The
    // thread's own pointer keeps the run alive if the caller drops the returned one.
    RunningRuns::shared().add(run);
    std::thread([run] { run->run(); }).detach();
    return run;
}

FFmpegCommandRun::FFmpegCommandRun(QStringList arguments, FFmpegCallbacks callbacks)
    : m_arguments(std::move(arguments)), m_callbacks(std::move(callbacks))
{
}

void FFmpegCommandRun::run()
{
    FFmpegReturnCode code;
    {
        // Ends before the completion is called, since its destructor still hands over a last line
        // without a line break, which may belong to the error text.
        FFmpegLogRoute route([this](const QString& line, bool isError) { tell(line, isError); });
        code = execute(route);
    }
    if (m_callbacks.completion)
        m_callbacks.completion(FFmpegExecutionResult{code, code.isValueError() ? m_failStackTrace : QString(),
                                                     code.isValueError() && m_diskFull});
    // What the callbacks hold may hold this run in turn.
    m_callbacks = {};
    // Comes last, because the process may finish exiting once the count is zero.
    RunningRuns::shared().remove(shared_from_this());
}

void FFmpegCommandRun::tell(const QString& line, bool isError)
{
    std::lock_guard lock(m_tellMutex);
    if (isError)
        m_failStackTrace += line + QLatin1Char('\n');
    if (m_callbacks.log)
        m_callbacks.log(line);
}

FFmpegReturnCode FFmpegCommandRun::execute(FFmpegLogRoute& route)
{
    const auto fail = [this](const QString& line) { tell(line, true); };
    QString error;
    const std::optional<GIFCommand> command = parseCommand(m_arguments, error);
    if (!command) {
        fail(error);
        return FFmpegReturnCode{kFailure};
    }
    if (!command->overwrites && QFile::exists(command->output)) {
        fail(QStringLiteral("File '%1' already exists").arg(command->output));
        return FFmpegReturnCode{kFailure};
    }

    FFmpegProgressLines progress([this](const QString& line) { tell(line, false); });
    GIFTranscoder transcoder(m_cancelled, route, progress, fail);
    QSaveFile file(command->output);
    // Without a temporary file beside the output, opening fails rather than writing straight over
    // the old file.
    file.setDirectWriteFallback(false);
    // Stops at the first step that fails, so a bad input or filter graph is found before the
    // output is opened.
    const bool converted = transcoder.openInput(command->input) && transcoder.buildGraph(command->filterGraph)
                           && file.open(QIODevice::WriteOnly) && transcoder.openOutput(file) && transcoder.transcode()
                           && transcoder.finishOutput();
    // Asked before the outcome, so a cancelled run reports cancellation even if the conversion
    // failed or had just finished.
    if (m_cancelled) {
        file.cancelWriting();
        return FFmpegReturnCode{FFmpegReturnCode::cancelValue};
    }
    // The file tells a full disk as a want of resources.
    if (!converted) {
        if (file.error() != QFileDevice::NoError)
            fail(QStringLiteral("Error writing %1: %2").arg(command->output, file.errorString()));
        m_diskFull = transcoder.ranOutOfSpace() || file.error() == QFileDevice::ResourceError;
        file.cancelWriting();
        return FFmpegReturnCode{kFailure};
    }
    progress.print();
    // Only here does the output take its place; a cancel that comes after the check above no
    // longer stops it.
    if (!file.commit()) {
        fail(QStringLiteral("Error writing %1: %2").arg(command->output, file.errorString()));
        m_diskFull = file.error() == QFileDevice::ResourceError;
        return FFmpegReturnCode{kFailure};
    }
    return FFmpegReturnCode{FFmpegReturnCode::successValue};
}

} // namespace orvel
