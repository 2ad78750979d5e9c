#include "Annotations/canvas/models/ModelsManager.h"

#include "Annotations/canvas/models/BadgeNumbering.h"
#include "Annotations/canvas/models/PositionHandler.h"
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

} // namespace

std::shared_ptr<ModelsManager> ModelsManager::create(std::unique_ptr<Renderer> renderer,
                                                     std::shared_ptr<SharedHistory> history)
{
    return std::shared_ptr<ModelsManager>(new ModelsManager(std::move(renderer), std::move(history)));
}

ModelsManager::ModelsManager(std::unique_ptr<Renderer> renderer, std::shared_ptr<SharedHistory> history)
    : m_renderer(std::move(renderer)), m_history(std::move(history))
{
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
    if (const auto selected = selectedAnnotation())
        deleteModel(*selected, true);
}

void ModelsManager::removeAll()
{
    assertMainThread("ModelsManager::removeAll");
    // A selection kept past the clearing would be drawn again as a ghost.
    deselect();
    m_models.send(AnnotationModelsSet());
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

void ModelsManager::apply(const StoreChange& change, bool updateHistory)
{
    assertMainThread("ModelsManager::apply");
    const AnnotationModelsSet before = m_models.value();
    AnnotationModelsSet after = before;
    std::vector<QString> touchedIds;
    bool removedNumber = false;
    for (const QString& id : change.removals) {
        if (const auto removed = after.removeModel(id)) {
            touchedIds.push_back(id);
            removedNumber = removedNumber || removed->as<Number>();
        }
    }
    after.update(change.upserts);
    std::ranges::copy(idsOf(change.upserts), std::back_inserter(touchedIds));
    if (!change.upserts.empty() || removedNumber) {
        const std::vector<AnnotationModel> renumbered = renumberedNumbers(after.allModels());
        after.update(renumbered);
        std::ranges::copy(idsOf(renumbered), std::back_inserter(touchedIds));
    }

    const auto selected = selectedAnnotation();
    if (selected && std::ranges::find(change.removals, selected->id()) != change.removals.end())
        deselect();
    m_models.send(after);
    for (const QString& id : change.removals)
        m_renderer->removeDrawable(id);
    if (updateHistory && !touchedIds.empty())
        registerUndo(before, touchedIds);
}

void ModelsManager::registerUndo(const AnnotationModelsSet& before, const std::vector<QString>& touchedIds)
{
    StoreChange inverse;
    QSet<QString> seen;
    for (const QString& id : touchedIds) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (const auto former = before.lookupModel(id))
            inverse.upserts.push_back(*former);
        else
            inverse.removals.push_back(id);
    }
    m_history->addUndo([weakSelf = weak_from_this(), inverse] {
        if (const auto self = weakSelf.lock())
            self->apply(inverse, true);
    });
}

} // namespace orvel
