// Qt Designer's view of the widgets: the plugin lists the four under the suite's group with
// icons and starting properties, and QUiLoader builds the example's form through it with
// every property that the form sets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QSlider>
#include <QUiLoader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>

#include "QtkColorCombo.h"
#include "QtkGradient.h"
#include "QtkRotatedLabel.h"
#include "QtkSwitch.h"
#include "WidgetTestUtil.h"

namespace {

// The library's prefix and suffix differ between platforms, so the file is found by the middle of
// its name. With no match the path is empty, and the caller's null check on the collection reports
// it.
QString PluginFile() {
  const QStringList files = QDir(QTK_PLUGIN_DIR "/designer").entryList({"*qtkwidgetsplugin*"}, QDir::Files);
  return files.isEmpty() ? QString() : QTK_PLUGIN_DIR "/designer/" + files.first();
}

TEST(QtkWidgetsPlugin, ListsTheFourWidgetsUnderTheSuitesGroup) {
  QPluginLoader loader(PluginFile());
  // instance() loads the library and gives its root object, which the plugin keeps. The cast gives
  // null both when loading failed and when the root does not implement the collection interface.
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
  QStringList names;
  for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
    SCOPED_TRACE(w->name().toStdString());
    names << w->name();
    EXPECT_EQ(w->group(), "QTK Suite");
    EXPECT_FALSE(w->icon().isNull());
    // An icon built from a missing file is not null in itself, so a pixmap is rendered to show
    // that there is an image behind it.
    EXPECT_FALSE(w->icon().pixmap(32, 32).toImage().isNull());
    EXPECT_EQ(w->includeFile(), "qtk/" + w->name() + ".h");
    EXPECT_TRUE(w->domXml().contains("class=\"" + w->name() + "\""));
    std::unique_ptr<QWidget> made(w->createWidget(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->metaObject()->className(), w->name());
  }
  // Comparing the lists fixes the order too, so a widget added to the collection or moved within
  // it needs this line changed.
  EXPECT_EQ(names, (QStringList{"QtkRotatedLabel", "QtkGradient", "QtkSwitch", "QtkColorCombo"}));
}

// Every property Designer shows is one Qt can read and write by name, enumerations as
// enumerations.
TEST(QtkWidgetsPlugin, PropertiesAreEditable) {
  struct Case {
    const QMetaObject* meta;
    QStringList properties;
  };
  const Case cases[] = {
      {&QtkRotatedLabel::staticMetaObject,
       {"text", "angle", "alignment", "anchor", "autoCenter", "antiAlias", "frameStyle", "transparent", "color"}},
      {&QtkGradient::staticMetaObject,
       {"fillType", "colorFirst", "colorLast", "steps", "flipped", "gridMode", "gridColor", "frameStyle"}},
      {&QtkSwitch::staticMetaObject,
       {"checked", "buttonStyle", "leftText", "rightText", "topText", "bottomText", "backgroundColor", "textColor",
        "colorScheme", "frameStyle", "transparent", "mode", "allowAllOff", "groupIndex"}},
      {&QtkColorCombo::staticMetaObject, {"color", "numColors", "colorBarWidth"}},
  };
  for (const Case& c : cases)
    for (const QString& name : c.properties) {
      SCOPED_TRACE((QString(c.meta->className()) + "." + name).toStdString());
      // The lookup covers base classes, so a property inherited from a Qt class counts. An unknown
      // name gives -1, which must stop the test before property() is asked for it.
      const int index = c.meta->indexOfProperty(name.toLatin1());
      ASSERT_GE(index, 0);
      const QMetaProperty p = c.meta->property(index);
      EXPECT_TRUE(p.isReadable());
      EXPECT_TRUE(p.isWritable());
      EXPECT_TRUE(p.isDesignable());
      // The suffix takes in buttonStyle and frameStyle; an enumeration with another ending is
      // checked only if it is listed here by name.
      if (name.endsWith("Style") || name == "fillType" || name == "gridMode" || name == "mode" || name == "colorScheme") {
        EXPECT_TRUE(p.isEnumType());
      }
    }
  // An enumeration unknown to the meta-object gives index -1 and an invalid enumerator with no
  // keys, so the count fails in that case too.
  EXPECT_EQ(QtkSwitch::staticMetaObject.enumerator(QtkSwitch::staticMetaObject.indexOfEnumerator("ButtonStyle")).keyCount(), 24);
}

// QUiLoader makes the example's form through the plugin, with the properties it stores.
TEST(QtkWidgetsPlugin, QUiLoaderBuildsTheExampleForm) {
  QUiLoader loader;
  // Dropping the default paths keeps an installed copy of the plugin from being loaded in place of
  // the one in QTK_PLUGIN_DIR.
  loader.clearPluginPaths();
  loader.addPluginPath(QTK_PLUGIN_DIR "/designer");
  EXPECT_TRUE(loader.availableWidgets().contains("QtkSwitch"));
  QFile file(QTK_UI_FILE);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The loader hands over a form without a parent, so this pointer owns it, and the children go
  // with it.
  std::unique_ptr<QWidget> form(loader.load(&file));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
  // findChild() matches both object name and class: a widget that the loader made as something
  // else comes back null.
  auto* background = form->findChild<QtkGradient*>("background");
  auto* label = form->findChild<QtkRotatedLabel*>("label");
  auto* smooth = form->findChild<QtkSwitch*>("smooth");
  auto* lamp = form->findChild<QtkSwitch*>("lamp");
  auto* colours = form->findChild<QtkColorCombo*>("colours");
  ASSERT_TRUE(background && label && smooth && lamp && colours);
  EXPECT_EQ(background->fillType(), QtkGradient::EllipticFit);
  EXPECT_EQ(background->steps(), 64);
  EXPECT_EQ(background->colorLast(), QColor(166, 202, 240));
  EXPECT_EQ(label->text(), "Hello World!");
  EXPECT_EQ(label->angle(), 25);
  EXPECT_EQ(label->frameStyle(), QtkRotatedLabel::RaisedFrame);
  EXPECT_EQ(label->parentWidget(), background);
  EXPECT_EQ(smooth->text(), "Smooth text");
  EXPECT_TRUE(smooth->isChecked());
  EXPECT_EQ(lamp->buttonStyle(), QtkSwitch::LedRedGreen);
  EXPECT_EQ(colours->toolTip(), "The label's background");
  // The layout gives the widgets their sizes once the form is shown, so the width is compared only
  // after that.
  form->show();
  qtk::test::Settle();
  EXPECT_GE(smooth->width(), smooth->sizeHint().width());
}

}  // namespace
