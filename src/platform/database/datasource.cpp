// The data source between a data set and its data-aware links.
#include "platform/database/datasource.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
  // dataSet_ is a QPointer, so a data set that was already destroyed reads as null and is not
  // called.
  if (dataSet_) dataSet_->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->DetachDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AttachDataSource(this);
  // State() depends on the data set and enabled_, so this may report a change, for example
  // dsInactive to dsBrowse when an open data set is attached.
  NotifyStateChange();
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NotifyStateChange();
}

TDataSetState TDataSource::State() const {
  return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
  if (AutoEdit && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::NotifyStateChange() {
  TDataSetState now = State();
  // Repeated calls that leave the visible state unchanged fire OnStateChange only once.
  if (now == lastState_) return;
  lastState_ = now;
  if (OnStateChange) OnStateChange(this);
}

void TDataSource::AddDataLink(QObject* owner, DataLink link) { links_.emplace_back(owner, std::move(link)); }

void TDataSource::RemoveDataLink(QObject* owner) {
  // Entries whose owner has been destroyed are dropped as well.
  std::erase_if(links_, [owner](const auto& l) { return l.first == owner || l.first.isNull(); });
}

void TDataSource::NotifyDataEvent(TDataEvent event, TField* field) {
  // While disabled, neither links nor handlers hear any event.
  if (!enabled_) return;
  // Iterating a copy lets a link add or remove links during the call; owners destroyed in the
  // meantime are skipped.
  for (auto& [owner, link] : std::vector(links_))
    if (owner) link(event);
  switch (event) {
    case deUpdateState: NotifyStateChange(); break;
    case deUpdateRecord: if (OnUpdateData) OnUpdateData(this); break;
    case deFieldChange: if (OnDataChange) OnDataChange(this, field); break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    default: break;
  }
}
