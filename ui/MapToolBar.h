#pragma once

#include "MapTool.h"

#include <QToolBar>

#include <array>
#include <functional>

class QActionGroup;
class QLabel;

// The strip above the map: the four tools, each with its key, and the block
// they put down (its picture and number) with the zoom beside them.
class TMapToolBar : public QToolBar {
public:
    TMapToolBar(std::function<void(TToolKind)> chosen, QWidget* parent);

    QAction* ToolAction(TToolKind tool) const { return Tools[size_t(tool)]; }
    QList<QAction*> ToolActions() const { return {Tools.begin(), Tools.end()}; }
    void ShowTool(TToolKind tool); // checks its button; tells nobody
    // picture: the block's 32 x 32 image, null when the block has none.
    void ShowBlock(int block, const QImage& picture);
    void ShowZoom(int zoom);
    QString BlockText() const;
    QString ZoomText() const;

private:
    std::array<QAction*, 5> Tools{};
    QActionGroup* Group = nullptr;
    QLabel* BlockPicture = nullptr;
    QLabel* BlockNumber = nullptr;
    QLabel* ZoomLabel = nullptr;
};
