// TDataSource: the link between one data set and the data-aware things on a
// window. It passes the data set's state changes and data events on through
// its handlers, unless it is disabled, and starts editing on request when
// AutoEdit is on.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/database/dataset.h"

class TDataSource : public QObject {
  Q_OBJECT

 public:
  explicit TDataSource(QObject* owner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  virtual void SetDataSet(TDataSet* dataSet);
  bool AutoEdit = true;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Tag = 0;
  // The state of the data set as the links see it: inactive without a data set
  // or while disabled.
  TDataSetState State() const;
  // Puts the data set into edit state when AutoEdit is on and it is browsing.
  void Edit();

  std::function<void(TDataSource*)> OnStateChange;
  std::function<void(TDataSource*, TField*)> OnDataChange;  // field: nil for record-wide changes
  std::function<void(TDataSource*)> OnUpdateData;

  // Engine-side links (a detail table following its master): told of every
  // data event the handlers are told of, in the order they were added.
  using DataLink = std::function<void(TDataEvent)>;
  void AddDataLink(QObject* owner, DataLink link);
  void RemoveDataLink(QObject* owner);

  // Called by the data set.
  void NotifyStateChange();
  void NotifyDataEvent(TDataEvent event, TField* field);

 private:
  QPointer<TDataSet> dataSet_;
  bool enabled_ = true;
  TDataSetState lastState_ = dsInactive;
  std::vector<std::pair<QPointer<QObject>, DataLink>> links_;
};
