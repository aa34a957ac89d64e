#pragma once

#include <QHash>
#include <QString>

class Dataset;

// The datasets a report may read, each offered under a link name; a layout names the link,
// never the dataset. Link names match regardless of the case of the letters a to z. The
// datasets are not owned and must outlive every run that uses them.
class DataLinks {
public:
    // Offers `dataset` under `name`, replacing an earlier link of that name.
    void add(const QString& name, const Dataset* dataset);
    // The dataset of a link, or nullptr when no link has that name.
    const Dataset* find(const QString& name) const;

private:
    QHash<QString, const Dataset*> links_; // keyed by the name in ASCII capitals
};
