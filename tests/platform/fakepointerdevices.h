#pragma once

#include "platform/pointerdevices.h"

#include <QHash>

// The mice a test says there are; each acceleration set is kept by device id.
class FakePointerDevices : public PointerDevices {
public:
    QList<Mouse> list;
    QHash<int, double> accelerations;
    bool refuse = false;

    QList<Mouse> mice() override { return list; }
    bool setAcceleration(int id, double acceleration) override
    {
        if (refuse)
            return false;
        accelerations[id] = acceleration;
        return true;
    }
    void plug(const Mouse& mouse)
    {
        list.append(mouse);
        emit plugged();
    }
};
