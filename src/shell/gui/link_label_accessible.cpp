/*
 * Qt hands the factory here a class name and an object, and the factory answers with one adapter
 * class whose role (link or menu button) depends on that name. A press from a screen reader ends
 * in the same clicked() signal that a mouse click gives, so code connected to the labels needs
 * nothing extra.
 */
#include "shell/gui/link_label_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

#include "shell/gui/link_label.h"

namespace vorn {

namespace {

class ClickableLabelAccessible : public QAccessibleWidget {
 public:
  ClickableLabelAccessible(ClickableLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {
    addControllingSignal(QStringLiteral("clicked()"));
  }

  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && text.isEmpty()) text = Label().text();
    return text;
  }

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& action) override {
    // Emitting the signal directly goes past the widget's event handling, which is what keeps
    // clicks from a disabled label, so the enabled state is tested here.
    if (action == pressAction() && Label().isEnabled()) emit Label().clicked();
  }

 private:
  ClickableLabel& Label() const { return *static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("vorn::LinkLabel")) {
    return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object), QAccessible::Link);
  }
  if (className == QLatin1String("vorn::ClickableLabel")) {
    return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object), QAccessible::ButtonMenu);
  }
  // Null makes Qt try its other factories, then the base class's name.
  return nullptr;
}

}  // namespace

void InstallLinkLabelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace vorn
