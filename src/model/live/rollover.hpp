// The month rollover: the ended month's last HROFFT picture, then the new month's names,
// file and live timer.
#pragma once

#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class Rollover : public Subsystem {
  public:
    explicit Rollover(Model& model) : Subsystem(model) {}

    // Both phases.
    void roll_over_month();
    // The hidden button's handler.

  private:
    void last_picture_of_month();
    void start_new_month();
};

}  // namespace skyquilt::model::live
