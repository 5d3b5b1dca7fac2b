#pragma once
#include <QString>

namespace db { class Dataset; }
namespace print { class Report; }

namespace tillora {

// The member consumption query on paper: the title and the period, the card
// list as shown ("会员卡列表") and the chosen card's bills as shown
// ("消费记录明细", headed with the card's number), one after the other on A4
// portrait. The data sets stay with the caller and must outlive prepare();
// a list that is closed prints its heading alone.
void BuildMemConsumeReport(print::Report &report, db::Dataset *cards, db::Dataset *bills,
                           const QString &period, const QString &cardNo);

} // namespace tillora
