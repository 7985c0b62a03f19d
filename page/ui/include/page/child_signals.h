// A page or dialog that goes while one of its fields has the focus takes the
// focus away as it is destroyed, and the field's editingFinished then reaches
// a page whose own members are already gone. Its destructor cuts its
// children's signals to it first.
#pragma once

#include <QObject>

namespace page {

inline void CutChildSignals(QObject* receiver) {
  for (QObject* child : receiver->findChildren<QObject*>()) child->disconnect(receiver);
}

}  // namespace page
