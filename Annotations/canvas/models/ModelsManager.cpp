/*
 * Turns updates, deletions and undo steps into one kind of change, which is applied to a copy of
 * the stored set and then published. Subscriptions made at creation react to the published store,
 * selection, sizes and settings, and call the renderer. Redrawing the store publishes the
 * selection again, so a stored change also reaches the selected model's decorations. Replacing,
 * clearing and rescaling publish the store directly and leave no undo step.
 */
#include "Annotations/canvas/models/ModelsManager.h"

#include "Annotations/canvas/models/BadgeNumbering.h"
#include "Annotations/canvas/models/PositionHandler.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Platform/dispatch/MainQueue.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace orvel {

namespace {

std::vector<QString> idsOf(const std::vector<AnnotationModel>& models)
{
    std::vector<QString> ids;
    ids.reserve(models.size());
    for (const AnnotationModel& model : models)
        ids.push_back(model.id());
    return ids;
}

// A size the models can be scaled from or to.
bool hasArea(const QSizeF& size)
{
    return size.width() > 0 && size.height() > 0;
}

// A text on a canvas grown or shrunk by the factor: its font scaled by it,
// its box from its scaled top-left corner fitting the text at the new size. A
// text that wrapped keeps wrapping at the same words, its lines at the scaled
// width: the picture under it is only shown larger or smaller. Refitted
// unwrapped, its lines would run on past the picture's edge.
void scaleText(Text& text, const AnnotationPoint& topLeft, double fx)
{
    // Measured before the font is scaled, because the old font and the old box decide where the
    // lines wrap.
    const std::optional<qreal> lineWidth =
        TextLayoutHelper::lineWidth(text.text, text.style.attributes(), text.frame().width());
    // A style without a font size of its own stays without one.
    if (text.style.fontSize)
        text.style.fontSize = *text.style.fontSize * fx;
    const TextAttributes attributes = text.style.attributes();
    QSizeF size;
    if (lineWidth) {
        // The padding is added unscaled on both sides: a line width of 100 at factor 2 gives a box
        // of 200 plus twice the padding.
        const qreal width = *lineWidth * fx + 2 * TextLayoutHelper::lineFragmentPadding;
        size = {width, TextLayoutHelper::textHeight(text.text, attributes, width)};
    } else {
        size = TextLayoutHelper::textFrame(text.text, attributes, true);
    }
    text.origin = topLeft;
    text.to = {topLeft.x + size.width(), topLeft.y + size.height()};
}

// Works on its own copy, so the caller's model stays as it was. A text goes its own way because
// its box has to follow from its font and string, not from two scaled corners.
AnnotationModel scaledModel(AnnotationModel model, double fx, double fy)
{
    if (Text* text = model.as<Text>()) {
        const QRectF box = text->frame();
        // A font has a single size, so it follows the width's factor; the height's factor only
        // moves the top edge.
        scaleText(*text, {box.left() * fx, box.top() * fy}, fx);
        return model;
    }
    std::vector<AnnotationPoint> points = model.points();
    for (AnnotationPoint& point : points)
        point = {point.x * fx, point.y * fy};
    model.setPoints(points);
    if (const std::optional<double> lineWidth = model.lineWidth())
        model.setLineWidth(*lineWidth * fx);
    return model;
}

} // namespace

std::shared_ptr<ModelsManager> ModelsManager::create(std::shared_ptr<Renderer> renderer,
                                                     std::unique_ptr<MouseInteractionHandler> mouseInteractionHandler,
                                                     std::shared_ptr<SharedHistory> history)
{
    assertMainThread("ModelsManager::create");
    // The constructor is private, out of reach for std::make_shared. The renderer is copied rather
    // than moved, since the handler is linked to it below.
    const std::shared_ptr<ModelsManager> manager(
        new ModelsManager(renderer, std::move(mouseInteractionHandler), std::move(history)));
    MouseInteractionHandler& handler = *manager->m_mouseInteractionHandler;
    handler.positionsHandler().setDataSource(manager);
    handler.setDataSource(manager);
    handler.setRenderer(renderer);
    handler.textAnnotationsManager().setSource(renderer);
    // Cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns the
    // manager, and every subscription would then do nothing.
    manager->setupPipelines();
    return manager;
}

ModelsManager::ModelsManager(std::shared_ptr<Renderer> renderer,
                             std::unique_ptr<MouseInteractionHandler> mouseInteractionHandler,
                             std::shared_ptr<SharedHistory> history)
    : m_renderer(std::move(renderer)),
      m_mouseInteractionHandler(std::move(mouseInteractionHandler)),
      m_history(std::move(history))
{
}

std::vector<AnnotationModel> ModelsManager::scaleModels(const std::vector<AnnotationModel>& models,
                                                        const std::optional<QSizeF>& from,
                                                        const std::optional<QSizeF>& to)
{
    // Also keeps the divisions below from dividing by zero.
    if (!from || !to || !hasArea(*from) || !hasArea(*to))
        return models;
    const double fx = to->width() / from->width();
    const double fy = to->height() / from->height();
    std::vector<AnnotationModel> scaled;
    scaled.reserve(models.size());
    for (const AnnotationModel& model : models)
        scaled.push_back(scaledModel(model, fx, fy));
    return scaled;
}

void ModelsManager::setupPipelines()
{
    // The manager owns these subscriptions, so a strong reference in them would form a cycle and
    // it would never be destroyed.
    const std::weak_ptr<ModelsManager> weakSelf = weak_from_this();
    // Called with the manager while it exists.
    const auto withSelf = [weakSelf](auto action) {
        return [weakSelf, action](const auto& value) {
            // The locked pointer keeps the manager alive until the action has returned, even when
            // its last other owner lets go meanwhile.
            if (const auto self = weakSelf.lock())
                action(*self, value);
        };
    };
    const Publisher<QSizeF> sizes = share(m_viewSizeUpdated.publisher());

    // A size without area (a collapsed canvas) is passed over: the models keep
    // their places relative to the last real size, to which the next one scales.
    using SizePair = std::pair<std::optional<QSizeF>, std::optional<QSizeF>>;
    // Filtered before pairing: 800 x 600, then 0 x 0, then 400 x 300 scales from 800 x 600 to 400
    // x 300. The first size has no predecessor and scales nothing.
    m_commonCancellables += m_viewSizeUpdated.publisher().filter(hasArea).pairs().sink(
        withSelf([](ModelsManager& self, const SizePair& sizePair) {
            if (sizePair.first && sizePair.second)
                self.rescale(*sizePair.first, *sizePair.second);
        }));

    // The first size only opens the gate. Later sizes reach the drawing through the rescaled
    // store, which arrives here as a new publication.
    m_commonCancellables += combineLatest(m_models.publisher(), sizes.first())
                                .sink(withSelf([](ModelsManager& self, const auto& latest) {
                                    self.redrawAll(latest.first.allModels());
                                }));

    // Waits for a size with area, unlike the drawing of the models above, which starts with
    // whatever size comes first.
    m_commonCancellables += combineLatest(sizes.first(hasArea), m_obfuscateType.publisher().removeDuplicates())
                                .sink(withSelf([](ModelsManager& self, const auto& latest) {
                                    self.setObfuscationFill(latest.second);
                                }));

    // Combined with all sizes, not just the first, so a new size also draws the latest selection
    // change again.
    m_commonCancellables += combineLatest(m_selectedModel.publisher().dropFirst().pairs(), sizes)
                                .sink(withSelf([](ModelsManager& self, const auto& latest) {
                                    // Each side of the pair is "no value yet" or "no selection": both none.
                                    const auto& [previous, current] = latest.first;
                                    self.drawSelectionChange(previous.value_or(std::nullopt),
                                                             current.value_or(std::nullopt));
                                }));

    // The colour the subject starts with is dropped, so only a later choice recolours anything.
    m_commonCancellables += m_createColor.publisher().dropFirst().receiveOnMain().sink(
        withSelf([](ModelsManager& self, const ModelColor& color) { self.recolour(color); }));

    // Only a switch to off passes the filter; switching interaction on again does not bring the
    // selection back.
    m_commonCancellables += m_isUserInteractionEnabled.publisher()
                                .filter([](bool isEnabled) { return !isEnabled; })
                                .sink(withSelf([](ModelsManager& self, bool) { self.deselect(); }));
}

void ModelsManager::redrawAll(const std::vector<AnnotationModel>& models)
{
    // The loop below would do nothing for an empty list and leave the old drawables in place, so
    // they are cleared here.
    if (models.empty()) {
        m_renderer->removeAll();
        return;
    }
    // A text being typed is drawn as typed, with its selection, not as stored.
    const std::optional<Text>& edited = m_mouseInteractionHandler->textAnnotationsManager().editingText();
    for (const AnnotationModel& model : models) {
        if (!edited || model.id() != edited->id)
            m_renderer->render(RenderedModel{model, std::nullopt});
    }
    // Comes after the loop, so that the selected model and its decorations are drawn once the
    // stored models have been.
    refreshSelection(models);
}

void ModelsManager::refreshSelection(const std::vector<AnnotationModel>& models)
{
    const std::optional<AnnotationModel> selected = selectedAnnotation();
    if (!selected)
        return;
    // The text being typed shows what was typed; its view takes the frame and
    // the font, and keeps the typed string.
    const std::optional<Text> edited = m_mouseInteractionHandler->textAnnotationsManager().editingText();
    if (edited && edited->id == selected->id()) {
        // Must not ask for a stored model: a new text may reach the store only when its edit ends.
        select(*edited, TextRenderingType::scale, false);
        return;
    }
    // A selected model missing from the list, such as one still being drawn, keeps its selection
    // as it is.
    const auto stored = std::ranges::find(models, selected->id(), &AnnotationModel::id);
    if (stored != models.end())
        select(*stored);
}

void ModelsManager::drawSelectionChange(const std::optional<RenderedModel>& previous,
                                        const std::optional<RenderedModel>& current)
{
    // A new version of the same model, as during a drag, keeps its decorations; they are switched
    // off only when the selection moves to another id or ends.
    if (previous && (!current || current->model.id() != previous->model.id()))
        m_renderer->updateSelection(previous->model, false);
    if (!current)
        return;
    m_renderer->render(*current);
    // With a CommonRenderingType the model is drawn but its decorations are left alone; without a
    // rendering type, or with another kind, they are updated too.
    if (current->renderingType && std::holds_alternative<CommonRenderingType>(*current->renderingType))
        return;
    m_renderer->updateSelection(current->model, true);
}

void ModelsManager::rescale(const QSizeF& from, const QSizeF& to)
{
    // The text being typed is stored only when its edit ends: it is scaled
    // with the others, and the typing goes on in it.
    m_mouseInteractionHandler->textAnnotationsManager().rescaleEditing([&](const Text& text) {
        // scaleModels() returns one model for each it is given, of the same type, so both front()
        // and the text pointer are valid here.
        return *scaleModels({AnnotationModel(text)}, from, to).front().as<Text>();
    });
    // No undo step: the models only keep their places on the canvas. An empty
    // store stays as it is, since drawing no models clears the canvas, the
    // text being typed with it.
    if (m_models.value().isEmpty())
        refreshSelection({});
    else
        m_models.send(AnnotationModelsSet(scaleModels(allModels(), from, to)));
}

void ModelsManager::setObfuscationFill(const ObfuscateType& type)
{
    if (type.isImagePattern())
        m_renderer->updateObfuscation(type.image());
    else
        m_renderer->updateObfuscation(QColor(Qt::black));
}

void ModelsManager::recolour(const ModelColor& color)
{
    // Typed text is coloured through the handler, since the store may not hold its current version
    // yet.
    if (m_mouseInteractionHandler->isTextEditing()) {
        m_mouseInteractionHandler->applyColorToEditedText(color);
        return;
    }
    std::optional<AnnotationModel> selected = selectedAnnotation();
    // update() would add a model that is not stored, so a selection still being drawn must stop
    // here.
    if (!selected || !m_models.value().lookupModel(selected->id()))
        return;
    // The selected copy is what gets coloured and stored, so it replaces the stored version as a
    // whole, in one undo step.
    selected->setColor(color);
    update(*selected, true);
}

Publisher<std::vector<AnnotationModel>> ModelsManager::allModelsPublisher() const
{
    return m_models.publisher().map([](const AnnotationModelsSet& set) { return set.allModels(); });
}

void ModelsManager::add(const std::vector<AnnotationModel>& models)
{
    assertMainThread("ModelsManager::add");
    m_models.send(AnnotationModelsSet(models));
}

void ModelsManager::update(const AnnotationModel& model, bool updateHistory)
{
    apply({.upserts = {model}, .removals = {}}, updateHistory);
}

void ModelsManager::updateModels(const std::vector<AnnotationModel>& models, bool updateHistory)
{
    // Even an empty change would publish the store and redraw every model.
    if (!models.empty())
        apply({.upserts = models, .removals = {}}, updateHistory);
}

void ModelsManager::deleteModel(const AnnotationModel& model, bool updateHistory)
{
    apply({.upserts = {}, .removals = {model.id()}}, updateHistory);
}

void ModelsManager::deleteModels(const std::vector<AnnotationModel>& models, bool updateHistory)
{
    if (!models.empty())
        apply({.upserts = {}, .removals = idsOf(models)}, updateHistory);
}

void ModelsManager::deleteSelectedModel()
{
    // A selected model that was never stored is deselected and its drawables are taken away, but
    // no undo step arises, since no stored model was touched.
    if (const auto selected = selectedAnnotation())
        deleteModel(*selected, true);
}

void ModelsManager::removeAll()
{
    assertMainThread("ModelsManager::removeAll");
    // A text being typed would otherwise come back with its next change or
    // the next press.
    m_mouseInteractionHandler->abandonTextEditing();
    // A selection kept past the clearing would be drawn again as a ghost.
    deselect();
    m_models.send(AnnotationModelsSet());
    // The remaining steps would put cleared models back.
    m_history->clear();
}

void ModelsManager::select(const AnnotationModel& model)
{
    select(model, std::nullopt, true);
}

void ModelsManager::select(const AnnotationModel& model, std::optional<RenderingType> renderingType,
                           bool onlyIfStored)
{
    assertMainThread("ModelsManager::select");
    if (onlyIfStored && !m_models.value().lookupModel(model.id()))
        return;
    m_selectedModel.send(RenderedModel{model, renderingType});
}

void ModelsManager::deselect()
{
    assertMainThread("ModelsManager::deselect");
    m_selectedModel.send(std::nullopt);
}

bool ModelsManager::containsAnnotations() const
{
    return !m_models.value().isEmpty();
}

double ModelsManager::maxZPosition() const
{
    return highestZPosition(allModels());
}

std::vector<AnnotationModel> ModelsManager::allModels() const
{
    return m_models.value().allModels();
}

std::optional<AnnotationModel> ModelsManager::selectedAnnotation() const
{
    const std::optional<RenderedModel> selected = m_selectedModel.value();
    if (!selected)
        return std::nullopt;
    return selected->model;
}

// The common path of updates, deletions, undo and redo. The order matters: removals, upserts,
// renumbering, deselection, publication, and last the undo step.
void ModelsManager::apply(const StoreChange& change, bool updateHistory)
{
    assertMainThread("ModelsManager::apply");
    // Stays unchanged to the end, because the undo step takes the former versions from it.
    const AnnotationModelsSet before = m_models.value();
    AnnotationModelsSet after = before;
    std::vector<QString> touchedIds;
    bool removedNumber = false;
    for (const QString& id : change.removals) {
        // An id that is not stored counts as untouched and gets no part in the undo step.
        if (const auto removed = after.removeModel(id)) {
            touchedIds.push_back(id);
            removedNumber = removedNumber || removed->as<Number>();
        }
    }
    after.update(change.upserts);
    std::ranges::copy(idsOf(change.upserts), std::back_inserter(touchedIds));
    // An upsert can add a badge, change its value or replace it, so the numbers are checked after
    // each one. Removing anything but a badge cannot break the sequence.
    if (!change.upserts.empty() || removedNumber) {
        const std::vector<AnnotationModel> renumbered = renumberedNumbers(after.allModels());
        after.update(renumbered);
        // Renumbered badges count as touched: deleting 2 from 1, 2, 3 turns the 3 into a 2, and
        // undoing must restore both.
        std::ranges::copy(idsOf(renumbered), std::back_inserter(touchedIds));
    }

    const auto selected = selectedAnnotation();
    // Done before the drawables go, so the decorations are switched off while the model is still
    // drawn.
    if (selected && std::ranges::find(change.removals, selected->id()) != change.removals.end())
        deselect();
    m_models.send(after);
    // Publishing draws the models that remain but does not take away single ones. Ids that were
    // not stored are passed on as well.
    for (const QString& id : change.removals)
        m_renderer->removeDrawable(id);
    if (updateHistory && !touchedIds.empty())
        registerUndo(before, touchedIds);
}

// Builds the change that leads back: an id known before gets its former version, a new one is
// removed. Undoing a recolouring is thus an upsert, and undoing an addition a removal.
void ModelsManager::registerUndo(const AnnotationModelsSet& before, const std::vector<QString>& touchedIds)
{
    StoreChange inverse;
    QSet<QString> seen;
    for (const QString& id : touchedIds) {
        // An id comes twice when an upserted badge was also renumbered. One entry is enough, as
        // both would look up the same former version.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (const auto former = before.lookupModel(id))
            inverse.upserts.push_back(*former);
        else
            inverse.removals.push_back(id);
    }
    // The step stores its models together: undoing the deletion of badge 2 brings back 1, 2, 3 at
    // once, so apply() finds them in sequence and renumbers nothing.
    m_history->addUndo([weakSelf = weak_from_this(), inverse] {
        if (const auto self = weakSelf.lock())
            self->apply(inverse, true);
    });
}

} // namespace orvel
