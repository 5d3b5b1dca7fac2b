/*
 * Fills a QTreeWidget with product categories, one level per call. LoadCategoryRoot empties the
 * tree and adds a single root node; LoadCategoryChildren then takes a node, queries the categories
 * whose parent code equals that node's code, and merges them into its existing children. Both
 * catch std::exception and report it through ErrorText, which they clear on entry, so callers
 * check that text after the call. The nodes are TTypeNodeItem objects, which carry the category
 * record the next query starts from.
 */
#include "stock/SysDataModule.h"
#include "ui/Application.h"
#include <QSet>
#include <QTreeWidget>

namespace stock {
namespace {

const QString kRootText = QStringLiteral("商品类别列表");

// Suspends the tree's repainting for the lifetime of the object.
class TreeUpdate {
public:
    explicit TreeUpdate(QTreeWidget *tree) : m_tree(tree), m_enabled(tree->updatesEnabled())
    {
        m_tree->setUpdatesEnabled(false);
    }
    // Puts back the state found at construction, not plain true, so a caller that had already
    // switched updates off keeps them off.
    ~TreeUpdate() { m_tree->setUpdatesEnabled(m_enabled); }

private:
    QTreeWidget *m_tree;
    bool m_enabled;
};

TTypeNodeItem *typeNode(QTreeWidgetItem *item)
{
    // The type() test is what makes the static_cast valid; a null item or one of another type
    // gives null.
    return item && item->type() == TTypeNodeItem::Type ? static_cast<TTypeNodeItem *>(item) : nullptr;
}

} // namespace

TTypeNodeItem::TTypeNodeItem(const TTypeNode &node, int imageIndex, int selectedIndex)
    : QTreeWidgetItem(QStringList{node.LeiBieMC}, Type), node(node), imageIndex(imageIndex),
      selectedIndex(selectedIndex)
{
}

int TTypeNodeItem::level() const
{
    // Counts ancestors: the root has level 0, its children level 1.
    int level = 0;
    for (const QTreeWidgetItem *up = parent(); up; up = up->parent())
        ++level;
    return level;
}

void TSysDataModule::LoadCategoryRoot(QTreeWidget *tree, int imageIndex, int selectedIndex, QString &ErrorText)
{
    ErrorText.clear();
    try {
        TreeUpdate update(tree);
        tree->clear();
        // Only the caption is assigned. The code keeps its default, and LoadCategoryChildren
        // passes that value as the parent code when it loads the first level.
        TTypeNode root;
        root.LeiBieMC = kRootText;
        tree->addTopLevelItem(new TTypeNodeItem(root, imageIndex, selectedIndex));
    } catch (const std::exception &) {
        ErrorText = QStringLiteral("加载商品类别根目录出错！\r错误原因：") + ui::currentExceptionText();
    }
}

void TSysDataModule::LoadCategoryChildren(QTreeWidget *tree, QTreeWidgetItem *node, int imageIndex,
                                          int selectedIndex, QString &ErrorText)
{
    ErrorText.clear();
    TTypeNodeItem *parent = typeNode(node);
    // Only the root and level 1 load children, so the tree ends at level 2. For deeper nodes the
    // call returns with ErrorText empty and runs no query.
    if (!parent || parent->level() > 1)
        return;
    try {
        RunSQL(*Query, TSelectStatement(QStringLiteral("select LeiBieBM, LeiBieMC, ShangJiBM, HeSuanJB "
                                                       "from v_SR_Sys_CheckItem where coalesce(ShangJiBM, '') = ?"),
                                        {parent->node.LeiBieBM}));
        // All rows are read before the tree is touched, so a failing query leaves the present
        // children as they were.
        QList<TTypeNode> rows;
        QSet<QString> codes;
        for (Query->first(); !Query->eof(); Query->next()) {
            TTypeNode row{Query->asString(QStringLiteral("LeiBieBM")), Query->asString(QStringLiteral("ShangJiBM")),
                          Query->asString(QStringLiteral("LeiBieMC")), Query->asString(QStringLiteral("HeSuanJB"))};
            codes.insert(row.LeiBieBM);
            rows << row;
        }
        TreeUpdate update(tree);
        // Children whose category is gone are removed; the others keep their place.
        for (int i = 0; i < parent->childCount();) {
            TTypeNodeItem *child = typeNode(parent->child(i));
            if (!child || !codes.contains(child->node.LeiBieBM)) {
                // takeChild moves the later children down one place, so the index must not advance
                // past the gap; starting again at 0 only rechecks nodes already kept. With
                // children A, B, C and codes A, C, B goes at index 1 and the second pass keeps
                // both others. Deleting the node also frees its subtree.
                delete parent->takeChild(i);
                i = 0;
                continue;
            }
            ++i;
        }
        for (const TTypeNode &row : rows) {
            TTypeNodeItem *existing = nullptr;
            for (int i = 0; i < parent->childCount() && !existing; ++i) {
                // Not null here: the loop above has removed every child that is not a
                // TTypeNodeItem.
                TTypeNodeItem *child = typeNode(parent->child(i));
                if (child->node.LeiBieBM == row.LeiBieBM)
                    existing = child;
            }
            if (existing) {
                // Updating in place keeps the node's expansion, selection and loaded subtree. New
                // categories are appended after the kept ones, whatever their place in the query
                // result.
                existing->node.ShangJiBM = row.ShangJiBM;
                existing->node.LeiBieMC = row.LeiBieMC;
                existing->node.HeSuanJB = row.HeSuanJB;
                existing->setText(0, row.LeiBieMC);
            } else {
                parent->addChild(new TTypeNodeItem(row, imageIndex, selectedIndex));
            }
        }
    } catch (const std::exception &) {
        ErrorText = QStringLiteral("加载商品类别列表出错！\r错误原因：") + ui::currentExceptionText();
    }
}

} // namespace stock
