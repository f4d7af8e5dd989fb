#pragma once

namespace cadrimo::ui {

// Marks a run in progress for as long as a window's Calculate handler lasts, however it is
// left: a click handled at one of the run's refresh points or inside one of its notices must not
// start a run inside the run.
class TRunScope {
public:
    explicit TRunScope(bool& running) : running_(running) { running_ = true; }
    ~TRunScope() { running_ = false; }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

private:
    bool& running_;
};

} // namespace cadrimo::ui
