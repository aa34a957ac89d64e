#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The child of a window by its object name and type; a test failure when there is none.
template <typename T> T* part(const QWidget& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
