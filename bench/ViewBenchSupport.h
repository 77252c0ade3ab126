/*
 * Sizes a view so its viewport measures exactly 1000 x 600, renders that viewport into one reused
 * image at spread scroll positions, and times a step on the steady clock.
 */
#pragma once
// Steps the item-view benchmarks share: a viewport of exactly 1000 x 600
// pixels, painting it at evenly spread scroll positions, and timing a step.

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>

inline void SizeViewport(QAbstractItemView& AView)
{
    AView.resize(1000, 600);
    AView.show();
    QApplication::processEvents();
    // Grows the widget by whatever the frame, header and scroll bars took from it in the first
    // pass, so the viewport itself lands on 1000 x 600.
    AView.resize(1000 + (1000 - AView.viewport()->width()), 600 + (600 - AView.viewport()->height()));
    QApplication::processEvents();
}

inline void PaintScrolled(QAbstractItemView& AView, int APositions)
{
    QImage image(AView.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = AView.verticalScrollBar();
    for (int i = 0; i < APositions; ++i) {
        // Position i maps to maximum * i / (APositions - 1), computed in 64 bits so the product
        // cannot overflow; APositions must be at least 2.
        bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * i / (APositions - 1)));
        AView.viewport()->render(&image);
    }
    benchmark::DoNotOptimize(image.constBits());
}

inline double TimedMs(const std::function<void()>& AStep)
{
    const auto start = std::chrono::steady_clock::now();
    AStep();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
