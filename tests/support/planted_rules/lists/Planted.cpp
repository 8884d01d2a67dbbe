// Planted for the check of one_rule_each.py: a name folded by hand and a country compared.
bool planted(const QString& name, const QString& other, const Facts& f)
{
    return name.toUpper() == other.toUpper() && f.Country == u"UK";
}
